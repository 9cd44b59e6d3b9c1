// Opening a motif file, choosing its reader and refusing an empty result.
#include "motifs/MotifCollection.h"

#include <stdexcept>

#include "io/TextLines.h"
#include "motifs/MotifParsers.h"

std::vector<MotifMatrix> ReadMotifCollection(const std::string& path, MotifFormat format) {
    TextLines in(path, "motif file");
    if (format == MotifFormat::Auto) format = DetectMotifFormat(in);
    std::vector<MotifMatrix> out;
    switch (format) {
        case MotifFormat::Jaspar:
            out = ParseJasparMotifs(in);
            break;
        case MotifFormat::Meme:
            out = ParseMemeMotifs(in);
            break;
        case MotifFormat::Transfac:
            out = ParseTransfacMotifs(in);
            break;
        case MotifFormat::Homer:
            out = ParseHomerMotifs(in);
            break;
        case MotifFormat::ClusterBuster:
            out = ParseClusterBusterMotifs(in);
            break;
        case MotifFormat::Ferolith:
        case MotifFormat::Auto:
            out = ParseFerolithMotifs(in);
            break;
    }
    if (out.empty())
        throw std::runtime_error(in.Where() + " holds no matrix in " + MotifFormatWord(format) + " format");
    return out;
}

std::vector<MotifMatrix> ReadInputPWM(const std::string& path) {
    TextLines in(path, "weight-matrix file");
    return ParseFerolithMotifs(in);
}

void CheckMatrixCount(const std::vector<MotifMatrix>& matrices, int K, const std::string& path) {
    if (static_cast<int>(matrices.size()) != K)
        throw std::runtime_error("weight-matrix file " + path + " holds " + std::to_string(matrices.size()) +
                                 (matrices.size() == 1 ? " matrix" : " matrices") + ", but -K is " +
                                 std::to_string(K));
}
