// Motif files the readers refuse: for each format its malformed cases, and
// the files no format fits. Every message is one line that starts with the
// file and names the line and what was expected there.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "motifs/MotifCollection.h"

namespace motif_errors_test {

// One file a reader must refuse: the text, the format to force or Auto, and the words the message
// must contain.
struct Failure {
    const char* what;
    MotifFormat format;
    std::string text;
    std::vector<std::string> mentions;  // besides the file
};

// Several cases use Auto to show that recognition still reaches that format's own error rather
// than the message for an unrecognised file.
TEST(MotifErrors, EachFormatNamesTheLineAndWhatWasExpected) {
    using F = MotifFormat;
    const std::vector<Failure> failures = {
        // JASPAR
        {"JASPAR rows of unequal length",
         F::Jaspar,
         ">M\nA [1 2]\nC [1 2]\nG [1]\nT [1 2]\n",
         {"line 4", "holds 1 numbers"}},
        {"JASPAR matrix cut short",
         F::Auto,
         ">M\nA [1 2]\nC [1 2]\nG [3 4]\n",
         {"line 1", "'M' ends after 3 of its four rows"}},
        {"JASPAR next header too early", F::Jaspar, ">M\n1 2\n2 3\n>N\n1\n1\n1\n1\n", {"line 1", "ends after 2"}},
        {"JASPAR base named twice", F::Auto, ">M\nA [1]\nC [1]\nA [1]\nT [1]\n", {"line 4", "second row for A"}},
        {"JASPAR named and bare rows mixed", F::Jaspar, ">M\nA [1]\n1\nG [1]\nT [1]\n", {"line 3", "its base"}},
        {"JASPAR text among numbers", F::Jaspar, ">M\nA [1 x]\nC [1 1]\nG [1 1]\nT [1 1]\n", {"line 2", "'x'"}},
        {"JASPAR width 0", F::Jaspar, ">M\nA [ ]\nC [ ]\nG [ ]\nT [ ]\n", {"line 2", "width 0"}},
        {"JASPAR position summing to 0",
         F::Jaspar,
         ">M\nA [1 0]\nC [1 0]\nG [1 0]\nT [1 0]\n",
         {"lines 2-5, position 2", "sum to 0"}},
        {"JASPAR second headerless matrix", F::Jaspar, "1\n1\n1\n1\n2\n2\n2\n2\n", {"line 5", "header"}},
        // MEME
        {"MEME protein alphabet", F::Auto, "MEME version 4\n\nALPHABET= ACDEFGHIKLMNPQRSTVWY\n", {"line 3", "not DNA"}},
        {"MEME RNA alphabet block",
         F::Auto,
         "MEME version 5\nALPHABET \"RNA\" RNA-LIKE\nA ~ U\nC ~ G\nEND ALPHABET\n",
         {"line 2", "not DNA"}},
        {"MEME alphabet block without end", F::Meme, "ALPHABET \"DNA\" DNA-LIKE\nA ~ T\n", {"line 1", "END ALPHABET"}},
        {"MEME alength 20",
         F::Auto,
         "MEME version 4\nMOTIF a\nletter-probability matrix: alength= 20 w= 1\n",
         {"line 3", "alength= 20"}},
        {"MEME w= 0",
         F::Auto,
         "MEME version 4\nMOTIF a\nletter-probability matrix: alength= 4 w= 0\n",
         {"line 3", "w= 0"}},
        {"MEME matrix cut short",
         F::Auto,
         "MEME version 4\nMOTIF a\nletter-probability matrix: w= 3\n1 0 0 0\n",
         {"line 3", "ends after 1 of its 3 rows"}},
        {"MEME row of three",
         F::Auto,
         "MEME version 4\nMOTIF a\nletter-probability matrix: w= 2\n1 0 0 0\n1 0 0\n",
         {"line 5", "found 3 words"}},
        {"MEME next MOTIF inside the rows",
         F::Auto,
         "MEME version 4\nMOTIF a\nletter-probability matrix: w= 2\n1 0 0 0\nMOTIF b\n",
         {"line 5", "row 2 of the 2 rows of MOTIF a, found 'MOTIF b'"}},
        {"MEME motif without a matrix", F::Auto, "MEME version 4\nMOTIF a\nMOTIF b\n", {"line 2", "MOTIF a has no"}},
        {"MEME negative probability",
         F::Auto,
         "MEME version 4\nMOTIF a\nletter-probability matrix: w= 1\n1 -1 0 0\n",
         {"line 4", "negative"}},
        // TRANSFAC
        {"TRANSFAC P0 with other letters", F::Transfac, "AC X\nP0 A C G U\n01 1 1 1 1\n//\n", {"line 2", "'A C G U'"}},
        {"TRANSFAC entry without a matrix", F::Transfac, "AC X\nID x\nXX\n//\n", {"line 1", "entry X holds no matrix"}},
        {"TRANSFAC P0 without rows", F::Auto, "AC X\nP0 A C G T\nXX\n//\n", {"line 2", "no rows"}},
        {"TRANSFAC position skipped",
         F::Auto,
         "AC X\nP0 A C G T\n01 1 1 1 1\n03 1 1 1 1\n//\n",
         {"line 4", "position 03 follows position 1"}},
        {"TRANSFAC positions start over after XX",
         F::Auto,
         "AC X\nP0 A C G T\n01 1 1 1 1\n02 1 1 1 1\nXX\n01 1 1 1 1\n//\n",
         {"line 6", "position 01 follows position 2"}},
        {"TRANSFAC numbered row without a P0 line",
         F::Transfac,
         "AC X\nXX\n01 1 1 1 1\n//\n",
         {"line 3", "numbered row without a P0 line"}},
        {"TRANSFAC row of three numbers", F::Auto, "AC X\nP0 A C G T\n01 1 1 1\n//\n", {"line 3", "four numbers"}},
        {"TRANSFAC row of five numbers", F::Auto, "AC X\nP0 A C G T\n01 1 1 1 1 1\n//\n", {"line 3", "four numbers"}},
        {"TRANSFAC row summing to 0",
         F::Auto,
         "AC X\nPO\tA\tC\tG\tT\n01\t0.0\t0.0\t0.0\t0.0\nXX\n//\n",
         {"line 3", "sum to 0"}},
        {"TRANSFAC two matrices in one entry",
         F::Transfac,
         "AC X\nP0 A C G T\n01 1 1 1 1\nP0 A C G T\n01 1 1 1 1\n",
         {"line 4", "second matrix"}},
        // HOMER
        {"HOMER row of five", F::Auto, ">ACG\tm\t5.0\n0.1\t0.2\t0.3\t0.4\t0.5\n", {"line 2", "found 5 words"}},
        {"HOMER header without rows", F::Homer, ">ACG\tm\t5.0\n>CCC\tn\t4.0\n1 1 1 1\n", {"line 1", "'m' has no rows"}},
        {"HOMER rows before a header", F::Homer, "0.1\t0.2\t0.3\t0.4\n", {"line 1", "'>'"}},
        {"HOMER text in a row", F::Auto, ">ACG\tm\t5.0\n0.1\t0.2\tx\t0.4\n", {"line 2", "'x'"}},
        // Cluster-Buster
        {"Cluster-Buster row of three", F::Auto, "# c\n>a\n1 2 3 4\n1 2 3\n", {"line 4", "found 3 words"}},
        {"Cluster-Buster last motif without rows",
         F::ClusterBuster,
         ">a\n1 1 1 1\n>b\n\n",
         {"line 3", "'b' has no rows"}},
        {"Cluster-Buster infinite number", F::ClusterBuster, ">a\n1 inf 1 1\n", {"line 2", "not finite"}},
        {"Cluster-Buster numbers too large", F::ClusterBuster, ">a\n1e308 1e308 0 0\n", {"line 2", "too large"}},
        {"Cluster-Buster numbers too small", F::ClusterBuster, ">a\n1e-320 0 0 0\n", {"line 2", "too small"}},
        // -M layout through --motifs
        {"-M width 0", F::Ferolith, ">0\n", {"block 1, line 1", "width 0"}},
        {"-M block cut short",
         F::Auto,
         ">1\n1\t1\t1\t1\n>3\n1\t1\t1\t1\n",
         {"block 2 (line 3)", "ends after 1 of its 3 rows"}},
        // No format
        {"plain text", F::Auto, "\n\nhello world\n", {"line 3", "can't tell the motif format"}},
        {"headers with text rows", F::Auto, ">a\nsome text\n", {"line 1", "can't tell the motif format"}},
    };
    // Every case is written to the same file name, bad.motifs, which is overwritten each time.
    testutil::TempDir dir;
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        std::string path = testutil::WriteFile(dir.Path("bad.motifs"), f.text);
        std::string error;
        // If nothing is thrown, error stays empty and the ASSERT below ends the test.
        try {
            ReadMotifCollection(path, f.format);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        ASSERT_NE(error, "") << "the file was accepted";
        // rfind at position 0 is a prefix check: the message must begin with "motif file " and the
        // path.
        EXPECT_EQ(error.rfind("motif file " + path, 0), 0u) << error;
        // Each expected phrase need only occur somewhere in the message.
        for (const std::string& word : f.mentions) EXPECT_NE(error.find(word), std::string::npos) << error;
        // A newline anywhere in the message fails the one-line rule.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(MotifErrors, EmptyCollectionsAndUnreadableFiles) {
    testutil::TempDir dir;
    struct Empty {
        MotifFormat format;
        std::string text;
    };
    // Each text here is refused with "holds no matrix" rather than returned as an empty
    // collection. This covers an empty file, blank lines only, a MEME header without motifs, a
    // TRANSFAC file with no entry, text in the -M layout and a Cluster-Buster comment. Forced to
    // the -M layout, plain text reports no matrix, whereas under Auto it reports an unknown
    // format.
    for (const Empty& e : std::vector<Empty>{{MotifFormat::Auto, ""},
                                             {MotifFormat::Auto, "\n \n"},
                                             {MotifFormat::Meme, "MEME version 4\n\nALPHABET= ACGT\n"},
                                             {MotifFormat::Transfac, "VV  TRANSFAC\nXX\n//\n"},
                                             {MotifFormat::Ferolith, "just text\n"},
                                             {MotifFormat::ClusterBuster, "# nothing\n"}}) {
        std::string path = testutil::WriteFile(dir.Path("empty"), e.text);
        try {
            ReadMotifCollection(path, e.format);
            ADD_FAILURE() << "accepted: " << e.text;
        } catch (const std::runtime_error& err) {
            // find rather than equality, since the message may go on past this phrase.
            EXPECT_NE(std::string(err.what()).find("motif file " + path + " holds no matrix"), std::string::npos)
                << err.what();
        }
    }
    // A path inside the temporary directory that is never written.
    std::string missing = dir.Path("missing");
    try {
        ReadMotifCollection(missing);
        ADD_FAILURE() << "accepted a missing file";
    } catch (const std::runtime_error& err) {
        // The message ends with the system's error text for a missing file.
        EXPECT_EQ(std::string(err.what()), "can't open motif file " + missing + ": No such file or directory");
    }
    // A gzip file cut short is a read error, not a shorter collection.
    std::string gz = dir.Path("cut.gz");
    {
        std::string text;
        // Two thousand small matrices, so the cut falls well inside the data.
        for (int k = 0; k < 2000; k++) text += ">m" + std::to_string(k) + "\n1 2 3 4\n4 3 2 1\n";
        std::string bytes = testutil::Gzip(text);
        // Only the first half of the compressed bytes is written, so the stream is cut off before
        // its end.
        testutil::WriteFile(gz, bytes.substr(0, bytes.size() / 2));
    }
    // The reader must throw rather than return the matrices it decoded before the cut.
    EXPECT_THROW(ReadMotifCollection(gz), std::runtime_error);
}

}  // namespace motif_errors_test
