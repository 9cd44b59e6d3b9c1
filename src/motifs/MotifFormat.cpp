// The words of --motif-format and the formats they name.
#include "motifs/MotifFormat.h"

#include <stdexcept>

namespace {

struct Named {
    const char* word;
    MotifFormat format;
};

const Named kFormats[] = {
    {"jaspar", MotifFormat::Jaspar},
    {"meme", MotifFormat::Meme},
    {"transfac", MotifFormat::Transfac},
    {"homer", MotifFormat::Homer},
    {"cluster-buster", MotifFormat::ClusterBuster},
    {"ferolith", MotifFormat::Ferolith},
};

}  // namespace

MotifFormat ParseMotifFormat(const std::string& word) {
    for (const Named& n : kFormats)
        if (word == n.word) return n.format;
    std::string words;
    for (const Named& n : kFormats) words += std::string(words.empty() ? "" : ", ") + n.word;
    throw std::runtime_error("--motif-format: unknown format '" + word + "'; expected one of " + words);
}

const char* MotifFormatWord(MotifFormat format) {
    for (const Named& n : kFormats)
        if (n.format == format) return n.word;
    return "auto";
}
