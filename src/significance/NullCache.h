// NullCache: nulls kept on disk between runs, so that running the same
// scan again (a notebook's second run, a rerun with another --max-evalue)
// does not simulate its background again. An entry is found by a 128-bit
// digest of a key text that names everything the null depends on (the
// format, the matrices, L, the simulated x, strands, the seed and amount
// of simulation, the repeat discount, and the input's composition classes
// with their word counts), so a changed input never meets a stale entry;
// the entry repeats the digest and its own length and ends with a digest
// of its contents, and one that does not read back whole and unchanged,
// with finite numbers, is ignored (and replaced by the run's own). Entries
// are written to a temporary file and renamed into place; a folder that
// can't be made or written leaves the run without a cache, silently.
#ifndef FEROLITH_SIGNIFICANCE_NULLCACHE_H
#define FEROLITH_SIGNIFICANCE_NULLCACHE_H

#include <string>
#include <vector>

#include "significance/TailShape.h"

class NullCache {
public:
    // folder: where the entries live; empty: no cache.
    explicit NullCache(std::string folder) : m_folder(std::move(folder)) {}

    // The user's cache folder for Ferolith: $XDG_CACHE_HOME/ferolith, or
    // $HOME/.cache/ferolith; empty when neither variable is set.
    static std::string UserFolder();
    // The digest of a key, as 32 hexadecimal digits.
    static std::string Digest(const std::string& key);

    bool Load(const std::string& key, std::vector<double>& scores, TailShape& shape) const;
    void Store(const std::string& key, const std::vector<double>& scores, const TailShape& shape) const;

private:
    std::string Path(const std::string& digest) const;
    std::string m_folder;
};

#endif
