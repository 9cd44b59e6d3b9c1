# Sourced by example.sh, test.sh and the CI scripts: makes sure the Debian
# packages the build needs, and those a caller lists in extra_packages, are
# installed. As root it installs what is missing with apt-get; otherwise it
# prints the command to run and stops.
packages=(cmake g++ make libgtest-dev zlib1g-dev ${extra_packages[@]+"${extra_packages[@]}"})
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} > 0)); then
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing ${missing[*]} ..."
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    else
        echo "These packages are missing: ${missing[*]}" >&2
        echo "Install them, then run this script again:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
fi
