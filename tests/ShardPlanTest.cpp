// The shard plan (--shard-plan N) against what the scan itself does: for
// FASTA files of every odd shape, each record's bases are the letters the
// reader gives the scan, and each record's shard is the one whose --shard
// I/N run takes it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "app/RecordSelection.h"
#include "app/ShardPlan.h"
#include "io/FastaReader.h"

namespace shard_plan_test {

struct PlanLine {
    int shard;
    long long bases;
    std::string name;
};

std::vector<PlanLine> Plan(const std::string& path, int shards) {
    std::vector<PlanLine> lines;
    std::istringstream text(ShardPlanText(path, shards));
    for (std::string line; std::getline(text, line);) {
        PlanLine p;
        std::istringstream fields(line);
        std::string shard, bases;
        std::getline(fields, shard, '\t');
        std::getline(fields, bases, '\t');
        std::getline(fields, p.name);
        p.shard = std::stoi(shard);
        p.bases = std::stoll(bases);
        lines.push_back(p);
    }
    return lines;
}

TEST(ShardPlan, EqualsWhatTheScanReadsAndEachShardTakes) {
    testutil::TempDir dir;
    const std::string longLine(3 << 20, 'a');  // across the reader's chunks
    // (file name, its bytes, the names the plan gives)
    struct Case {
        const char* file;
        std::string bytes;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"plain.fa", ">chr1 first\nACGT\nAC GT\r\n>chr2\r\nNNNN1NN\n>chr3\tx\n" + longLine + "\nacgt\n", {"chr1", "chr2", "chr3"}},
        {"preamble.fa", "notes\nACGTACGT\n>r1\nAC\n>r2\n\n>r3\nACGTACGTAC\n", {"r1", "r2", "r3"}},
        {"bare.fa", longLine + "\nACGT\n", {""}},
        {"bom.fa.gz", testutil::Gzip("\xef\xbb\xbf>a\nACGT\n>b\n" + longLine + "\n>c\nAC\n"), {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = testutil::WriteFile(dir.Path(c.file), c.bytes);
        std::vector<long long> read;
        {
            FastaReader reader(path);
            std::string name;
            CString seq;
            while (reader.ReadRecord(name, seq)) read.push_back(seq.GetLength());
        }
        for (int shards : {1, 2, 3, 7}) {
            SCOPED_TRACE(shards);
            const std::vector<PlanLine> plan = Plan(path, shards);
            ASSERT_EQ(plan.size(), read.size());
            for (size_t r = 0; r < plan.size(); r++) {
                EXPECT_EQ(plan[r].bases, read[r]) << r;
                EXPECT_EQ(plan[r].name, c.names[r]) << r;
                for (int shard = 1; shard <= shards; shard++)
                    EXPECT_EQ(RecordSelection(path, shard, shards).Take(r), plan[r].shard == shard) << r;
            }
        }
    }
    // What the scan refuses as holding no sequence, the plan refuses with
    // the same message.
    for (const char* bytes : {"", ">a\n>b\n"}) {
        SCOPED_TRACE(bytes);
        const std::string path = testutil::WriteFile(dir.Path("none.fa"), bytes);
        std::string scan, plan;
        try {
            FastaReader reader(path);
            std::string name;
            CString seq;
            while (reader.ReadRecord(name, seq)) {
            }
        } catch (const std::runtime_error& e) {
            scan = e.what();
        }
        try {
            ShardPlanText(path, 2);
        } catch (const std::runtime_error& e) {
            plan = e.what();
        }
        EXPECT_NE(scan.find("holds no sequence"), std::string::npos) << scan;
        EXPECT_EQ(plan, scan);
    }
}

}  // namespace shard_plan_test
