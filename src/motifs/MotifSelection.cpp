// Reading the --motif-ids list and finding each entry in the collection,
// with the nearest IDs and names offered when one is missing.
#include "motifs/MotifSelection.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "io/TextLines.h"
#include "motifs/MotifRow.h"

namespace {

const size_t kSuggestions = 3;
const size_t kCompareLength = 256;  // longer words are compared by their start

struct Entry {
    std::string word;
    std::string at;  // "--motif-ids" or "--motif-ids file F, line N"
};

std::vector<Entry> ReadList(const std::string& list) {
    std::vector<Entry> entries;
    if (!list.empty() && list[0] == '@') {
        std::string file = list.substr(1);
        TextLines in(file, "--motif-ids file");
        TextLine line;
        while (in.Next(line)) {
            std::string word = TrimBlanks(line.text);
            if (!word.empty()) entries.push_back({word, in.Where() + ", line " + std::to_string(line.number)});
        }
        if (entries.empty()) throw std::runtime_error(in.Where() + " names no motif");
        return entries;
    }
    size_t from = 0;
    for (;;) {
        size_t comma = list.find(',', from);
        std::string word = TrimBlanks(list.substr(from, comma == std::string::npos ? comma : comma - from));
        if (word.empty())
            throw std::runtime_error("--motif-ids: an empty entry in '" + list +
                                     "'; expected IDs or names separated by commas");
        entries.push_back({word, "--motif-ids"});
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return entries;
}

std::string Lower(const std::string& s) {
    std::string out = s.substr(0, kCompareLength);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Up to kSuggestions IDs or names of all nearest to word (case aside), the
// nearest first and, among equals, in file order.
std::string Closest(const std::vector<MotifMatrix>& all, const std::string& word) {
    std::vector<std::pair<size_t, std::string>> scored;  // distance, candidate
    std::set<std::string> seen;
    std::string target = Lower(word);
    for (const MotifMatrix& m : all) {
        for (const std::string* c : {&m.id, &m.name}) {
            if (c->empty() || !seen.insert(*c).second) continue;
            scored.emplace_back(EditDistance(target, Lower(*c)), *c);
        }
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (size_t k = 0; k < scored.size() && k < kSuggestions; k++) out += (k ? ", " : "") + scored[k].second;
    return out;
}

}  // namespace

size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++) row[j] = j;
    for (size_t i = 1; i <= a.size(); i++) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); j++) {
            size_t up = row[j];
            row[j] = std::min({up + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::vector<MotifMatrix> SelectMotifs(const std::vector<MotifMatrix>& all, const std::string& list,
                                      const std::string& path) {
    if (list.empty()) return all;
    std::vector<MotifMatrix> out;
    for (const Entry& e : ReadList(list)) {
        const MotifMatrix* pick = nullptr;
        for (const MotifMatrix& m : all)
            if (m.id == e.word) {
                pick = &m;
                break;
            }
        if (!pick) {
            std::string ids;
            int named = 0;
            for (const MotifMatrix& m : all) {
                if (m.name != e.word) continue;
                if (!pick) pick = &m;
                ids += (named++ ? ", " : "") + m.id;
            }
            if (named > 1)
                throw std::runtime_error(e.at + ": '" + e.word + "' is the name of " + std::to_string(named) +
                                         " matrices of motif file " + path + " (" + ids + "); pick one by its ID");
        }
        if (!pick) {
            std::string closest = Closest(all, e.word);
            throw std::runtime_error(e.at + ": no matrix of motif file " + path + " has the ID or name '" + e.word +
                                     "'" + (closest.empty() ? "" : "; closest: " + closest));
        }
        out.push_back(*pick);
    }
    return out;
}
