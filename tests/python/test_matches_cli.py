"""The package's modules, sites and tracks are the command line's, for every
kind of input and any number of threads."""

import contextlib
import copy
import gzip
import io
import pickle
import re
import shutil

import pytest

import ferolith
from conftest import EVE_PWM, records, write_fasta


def header(module):
    """The record's header line without '>' (the fixture's names have one
    blank between their words)."""
    return module.record + (" " + module.description if module.description else "")


def module_file(result, echo):
    """The module file the command line writes for result (echo: its first lines)."""
    lines = [">%s\t[%d,%d]\t%.6f\t%s\n" % (header(m), m.start, m.end, m.score, m.sites_text)
             for m in result.modules]
    return echo + "".join(lines) + "\n# modules = %d\n" % result.windows


def site_file(result, k):
    """The command line's site file of matrix k (1..K)."""
    text = "\n\nmotif %d\n\n" % k
    n = 0
    for m in result.modules:
        for s in m.sites:
            if s.motif == k:
                n += 1
                text += ">%s\t%s\t%d\t%.6f\n%s\n" % (header(m), "f" if s.strand == "+" else "r", s.start,
                                                     s.probability, s.sequence)
    return text + "\n # of sites for motif %d = %d\n" % (k, n)


def same_as_cli(result, files):
    echo_end = files["module.txt"].index("\n\n", 2) + 2
    assert module_file(result, files["module.txt"][:echo_end]) == files["module.txt"]
    for k in range(1, 5):
        assert site_file(result, k) == files["motif%d.txt" % k]


def inputs(kind, fasta, tmp):
    if kind == "path":
        return fasta
    if kind == "str path":
        return str(fasta)
    if kind == "gzip path":
        gz = tmp / "records.fa.gz"
        with open(fasta, "rb") as src, gzip.open(gz, "wb") as dst:
            shutil.copyfileobj(src, dst)
        return gz
    if kind == "dict":
        return dict(records())
    if kind == "generator":
        return ((name, seq) for name, seq in records())
    if kind == "bytes list":
        return [(name, seq.encode()) for name, seq in records()]
    raise AssertionError(kind)


@pytest.mark.parametrize("threads", [1, 3])
@pytest.mark.parametrize("kind", ["path", "str path", "gzip path", "dict", "generator", "bytes list"])
def test_modules_and_sites_are_the_command_lines(cli_eve, eve_motifs, tmp_path, kind, threads):
    _, fasta, files = cli_eve
    result = ferolith.scan(inputs(kind, fasta, tmp_path), eve_motifs, x=0.005, threads=threads)
    assert result.records_scanned == len(records())
    assert len({m.record for m in result.modules}) >= 4  # the fixture holds modules in several records
    same_as_cli(result, files)


def write_files(result, tmp_path):
    result.write_bed(tmp_path / "m.bed")
    result.write_bed(str(tmp_path / "s.bed"), sites=True)
    result.write_gff(tmp_path / "m.gff")
    result.write_table(tmp_path / "m.tsv")
    return {name: (tmp_path / name).read_text() for name in ("m.bed", "s.bed", "m.gff", "m.tsv")}


def table_rows(text):
    lines = text.splitlines()
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t"))) for line in lines[1:]]


@pytest.mark.parametrize("threads", [1, 3])
@pytest.mark.parametrize("kind", ["path", "generator"])
def test_significance_and_files_are_the_command_lines(cli_eve, eve_motifs, tmp_path, kind, threads):
    """E-, q- and p-values of every module, and the BED, GFF3 and table
    bytes, for a path and a stream, with one thread and several."""
    _, fasta, files = cli_eve
    result = ferolith.scan(inputs(kind, fasta, tmp_path), eve_motifs, x=0.005, threads=threads)
    assert write_files(result, tmp_path) == {name: files[name] for name in ("m.bed", "s.bed", "m.gff", "m.tsv")}
    rows = table_rows(files["m.tsv"])
    assert len(rows) == len(result.modules)
    for m, row in zip(result.modules, rows):
        assert ("%.3g" % m.e_value, "%.3g" % m.q_value, "%.3g" % m.p_value) == (
            row["e_value"], row["q_value"], row["p_value"])
        assert ("module_%d" % m.number, m.record, str(m.start)) == (row["module"], row["record"], row["start"])
    assert result.search_space == sum(len(seq) - seq.upper().count("N") for _, seq in records())


def test_max_evalue_seed_and_search_space_reach_the_significance(cli_eve, eve_motifs, tmp_path):
    """--max-evalue keeps the modules the command line keeps in its table
    and tracks (and the same module numbers); another seed and search
    space give the command line's other E-values."""
    from conftest import run_cli, JASPAR, EVE_IDS
    _, fasta, files = cli_eve
    every = ferolith.scan(fasta, eve_motifs, x=0.005, seed=7, search_space=1000000)
    default = ferolith.scan(fasta, eve_motifs, x=0.005)
    assert [m.e_value for m in every.modules] != [m.e_value for m in default.modules]
    all_e = sorted(m.e_value for m in every.modules)
    cut = all_e[len(all_e) // 2]  # keeps about half
    args = ["--motifs", str(JASPAR), "--motif-ids", ",".join(EVE_IDS), "-x", "0.005", "--threads", "2",
            "--seed", "7", "--search-space", "1000000", "--max-evalue", str(cut)]
    cli = run_cli(tmp_path, fasta, args + ["--bed", "m.bed", "--sites-bed", "s.bed", "--gff", "m.gff",
                                           "--table", "m.tsv"])
    cli_files = {name: (tmp_path / name).read_text() for name in ("m.bed", "s.bed", "m.gff", "m.tsv")}
    assert cli and cli_files["m.tsv"] != files["m.tsv"]
    out = tmp_path / "py"
    out.mkdir()
    result = ferolith.scan(fasta, eve_motifs, x=0.005, seed=7, search_space=1000000, max_evalue=cut)
    assert write_files(result, out) == cli_files
    kept = table_rows(cli_files["m.tsv"])
    assert 0 < len(result.modules) == len(kept) < len(all_e)
    assert result.modules == [m for m in every.modules if m.e_value <= cut]
    assert all(m.e_value <= cut for m in result.modules)
    assert ["module_%d" % m.number for m in result.modules] == [r["module"] for r in kept]
    assert result.search_space == 1000000


def test_self_calibration_reaches_the_significance(eve_motifs, tmp_path):
    """On real fly DNA at x = 0.02 the scan's own modules fall short of the
    null, which is scaled down: every E-value is smaller than with
    self_calibration=False, and those are the command line's with
    --no-self-calibration."""
    from conftest import run_cli, JASPAR, EVE_IDS, ROOT
    dna = ROOT / "tests/data/dna/dm3_upstream2000_100.fa.gz"
    scaled = ferolith.scan(dna, eve_motifs, x=0.02, null_cache=False)
    plain = ferolith.scan(dna, eve_motifs, x=0.02, null_cache=False, self_calibration=False)
    assert len(scaled.modules) == len(plain.modules) > 20
    assert all(a.e_value < b.e_value for a, b in zip(scaled.modules, plain.modules))
    run_cli(tmp_path, dna, ["--motifs", str(JASPAR), "--motif-ids", ",".join(EVE_IDS), "-x", "0.02",
                            "--no-null-cache", "--no-self-calibration", "--table", "m.tsv"])
    rows = table_rows((tmp_path / "m.tsv").read_text())
    assert [r["e_value"] for r in rows] == ["%.3g" % m.e_value for m in plain.modules]


def test_without_significance_the_tracks_carry_no_evalues(cli_eve, eve_motifs, tmp_path):
    _, fasta, files = cli_eve
    result = ferolith.scan(fasta, eve_motifs, x=0.005, significance=False)
    assert all(m.e_value is None and m.q_value is None for m in result.modules)
    assert result.search_space is None
    got = write_files(result, tmp_path)
    # The command line's module tracks without their E- and q-values.
    assert got["m.bed"] == "".join("\t".join(l.split("\t")[:8]) + "\n" for l in files["m.bed"].splitlines())
    assert got["m.gff"] == re.sub(r";evalue=[^;\n]*;qvalue=[^;\n]*", "", files["m.gff"])
    assert got["s.bed"] == files["s.bed"]
    assert [r["e_value"] for r in table_rows(got["m.tsv"])] == [""] * len(result.modules)


def test_tracks_place_modules_and_sites_where_the_module_values_say(cli_eve, eve_motifs):
    """chrom, chrom_start, chrom_end of a module and the genome fields of
    its sites are where the BED tracks put them: on the genome for a
    record name with a region (also a reversed one), else on the record
    named by its first word."""
    _, fasta, files = cli_eve
    modules = ferolith.scan(fasta, eve_motifs, x=0.005).modules
    bed = [line.split("\t") for line in files["m.bed"].splitlines()]
    assert [(m.chrom, str(m.chrom_start), str(m.chrom_end)) for m in modules] == [tuple(f[:3]) for f in bed]
    sites_bed = [line.split("\t") for line in files["s.bed"].splitlines()]
    assert [(m.chrom, str(s.chrom_start), str(s.chrom_end), s.chrom_strand) for m in modules for s in m.sites] == [
        (f[0], f[1], f[2], f[5]) for f in sites_bed]
    assert {m.chrom for m in modules} >= {"chr2R", "chr3L", "eve_plain", "with_n"}


OPTION_CASES = [
    (["-r", "0", "-L", "150", "-x", "0.01", "--ambiguous-as-n"],
     dict(L=150, x=0.01, both_strands=False, ambiguous_as_n=True)),
    (["-x", "0.005", "--mask-lowercase"], dict(x=0.005, mask_lowercase=True)),
]


@pytest.mark.parametrize("kind", ["path", "dict"])
@pytest.mark.parametrize("cli_options, keywords", OPTION_CASES)
def test_options_reach_the_scan(tmp_path, kind, cli_options, keywords):
    """Forward strand only, another L and x, ambiguous letters as N, and
    soft-masked bases as N: the binary's result with the same options,
    which differs from the result without them."""
    from conftest import run_cli
    recs = [(n, s.replace("A", "R", 3)) for n, s in records()]
    fasta = tmp_path / "r.fa"
    write_fasta(fasta, recs)
    files = run_cli(tmp_path, fasta, ["-M", str(EVE_PWM), "-K", "4"] + cli_options)
    plain = run_cli(tmp_path, fasta, ["-M", str(EVE_PWM), "-K", "4"], prefix="plain")
    assert files["module.txt"].split("\n\n", 2)[2] != plain["module.txt"].split("\n\n", 2)[2]
    motifs = ferolith.read_motifs(EVE_PWM)
    result = ferolith.scan(fasta if kind == "path" else dict(recs), motifs, **keywords)
    assert result.modules
    same_as_cli(result, files)


def test_motifs_from_counts_scan_as_read(eve_motifs, cli_eve):
    numpy = pytest.importorskip("numpy")
    _, fasta, files = cli_eve
    made = [ferolith.Motif.from_counts(numpy.array(m.rows), m.id, m.name) for m in eve_motifs[:2]]
    made += [ferolith.Motif.from_counts([list(r) for r in m.rows], m.id, m.name) for m in eve_motifs[2:]]
    assert [(m.id, m.name, m.width, m.rows) for m in made] == [(m.id, m.name, m.width, m.rows) for m in eve_motifs]
    assert made == eve_motifs and made[0] != made[1]
    assert pickle.loads(pickle.dumps(made)) == made  # for multiprocessing
    assert [copy.copy(m) for m in made] == copy.deepcopy(made) == made
    same_as_cli(ferolith.scan(fasta, made, x=0.005), files)


def test_read_motifs_keeps_the_order_of_ids():
    from conftest import JASPAR
    motifs = ferolith.read_motifs(str(JASPAR), ids=["gt", "MA0212.1"], format="transfac")
    assert [(m.id, m.name, m.width) for m in motifs] == [("MA0447.1", "gt", 10), ("MA0212.1", "bcd", 6)]
    pwm = ferolith.read_motifs(EVE_PWM)
    assert [m.width for m in pwm] == [6, 10, 9, 10]
    assert len(ferolith.read_motifs(JASPAR)) == 286


def test_dash_writes_through_sys_stdout(cli_eve, eve_motifs, capfd):
    """"-" writes the command line's bytes to sys.stdout, wherever it
    points now (a notebook's cell, contextlib.redirect_stdout), and
    nothing to descriptor 1."""
    _, fasta, files = cli_eve
    result = ferolith.scan(fasta, eve_motifs, x=0.005)
    writers = {"m.bed": result.write_bed, "s.bed": lambda p: result.write_bed(p, sites=True),
               "m.gff": result.write_gff, "m.tsv": result.write_table}
    for name, write in writers.items():
        shown = io.StringIO()
        with contextlib.redirect_stdout(shown):
            write("-")
        assert shown.getvalue() == files[name], name
    assert capfd.readouterr().out == ""
