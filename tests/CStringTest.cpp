// The counted string: cuts with their clamping rules, search, concatenation
// with bufferless operands, assignment, equality, and value semantics (no
// two strings share a buffer; every buffer ends in a zero byte).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/CString.h"

namespace c_string_test {

// Assigning from a C string gives even "" a buffer, unlike a default-constructed CString, whose
// buffer is null (EmptyForms checks both).
CString Str(const char* text) {
    CString s;
    s = text;
    return s;
}

// The text of s; flags a buffer that is missing or lacks its zero byte.
std::string Text(const CString& s) {
    if (s.m_pBuf == nullptr) {
        EXPECT_EQ(s.m_nLen, 0) << "a bufferless string must be empty";
        return std::string();
    }
    EXPECT_EQ(s.m_pBuf[s.m_nLen], '\0') << "no zero byte after the text";
    // strlen must agree with m_nLen, so a zero byte inside the text also fails here.
    EXPECT_EQ(static_cast<int>(strlen(s.m_pBuf)), s.m_nLen);
    return std::string(s.m_pBuf, s.m_nLen);
}

enum class Cut { Left, Right, Mid };

struct CutCase {
    const char* source;
    Cut op;
    int a;
    int b;  // Mid only
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const CutCase& c) {
    const char* names[] = {"Left", "Right", "Mid"};
    // The names are indexed in the order of Cut's enumerators, so a case prints as "ACGT".Mid(1,
    // 3) in failure messages.
    os << '"' << c.source << "\"." << names[static_cast<int>(c.op)] << '(' << c.a;
    if (c.op == Cut::Mid) os << ", " << c.b;
    return os << ')';
}

class CStringCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(CStringCut, GivesItsOwnTerminatedCopy) {
    const CutCase& c = GetParam();
    CString source = Str(c.source);
    CString result = c.op == Cut::Left ? source.Left(c.a) : c.op == Cut::Right ? source.Right(c.a) : source.Mid(c.a, c.b);
    EXPECT_EQ(Text(result), c.expected);
    EXPECT_EQ(result.GetLength(), static_cast<int>(strlen(c.expected)));
    // A cut always gets a buffer of its own, even an empty one, so Text alone could not tell it
    // from a bufferless result.
    ASSERT_NE(result.m_pBuf, nullptr) << "a cut always has a buffer";
    EXPECT_NE(result.m_pBuf, source.m_pBuf) << "a cut must not share the source's buffer";
    EXPECT_EQ(Text(source), c.source) << "the source must not change";
}

// Worked cases: "ACGT".Mid(9, 1) moves the start back to 3 and gives "T", Mid(9, 2) runs past the
// end and gives all of "ACGT", and Mid(-2, 3) starts at 0 and gives "ACG".
INSTANTIATE_TEST_SUITE_P(
    Table, CStringCut,
    ::testing::Values(
        // Mid: start clamped into the string; a count running past the end
        // gives the whole string, not the tail.
        CutCase{"ACGTACGT", Cut::Mid, 3, 10, "ACGTACGT"}, CutCase{"ACGTACGT", Cut::Mid, -2, 3, "ACG"},
        CutCase{"ACGTACGT", Cut::Mid, 2, 4, "GTAC"}, CutCase{"ACGTACGT", Cut::Mid, 0, 8, "ACGTACGT"},
        CutCase{"ACGTACGT", Cut::Mid, 7, 1, "T"}, CutCase{"ACGT", Cut::Mid, 9, 0, ""},
        CutCase{"ACGT", Cut::Mid, 9, 1, "T"}, CutCase{"ACGT", Cut::Mid, 9, 2, "ACGT"},
        CutCase{"ACGT", Cut::Mid, 1, 3, "CGT"}, CutCase{"ACGT", Cut::Mid, 1, 4, "ACGT"},
        CutCase{"ACGT", Cut::Mid, 2, 0, ""},
        // Left and Right lower an oversized count to the length.
        CutCase{"ACGT", Cut::Left, 20, 0, "ACGT"}, CutCase{"ACGT", Cut::Left, 0, 0, ""},
        CutCase{"ACGT", Cut::Left, 3, 0, "ACG"}, CutCase{"ACGT", Cut::Right, 2, 0, "GT"},
        CutCase{"ACGT", Cut::Right, 9, 0, "ACGT"}, CutCase{"ACGT", Cut::Right, 0, 0, ""}));

TEST(CString, BufferlessCutsAreEmpty) {
    CString none;
    // Text accepts a null buffer if the length is 0, so here only emptiness is checked, not that a
    // buffer exists.
    EXPECT_EQ(Text(none.Left(3)), "");
    EXPECT_EQ(Text(none.Right(3)), "");
    EXPECT_EQ(Text(none.Left(0)), "");
}

TEST(CString, MidIntoTargetReplacesTargetText) {
    CString source = Str("ACGT");
    CString target = Str("XYZWV");
    // With a target, Mid writes into it and replaces its longer text "XYZWV" while the source
    // stays unchanged.
    source.Mid(1, 2, &target);
    EXPECT_EQ(Text(target), "CG");
    source.Mid(0, 0, &target);
    EXPECT_EQ(Text(target), "");
    EXPECT_EQ(Text(source), "ACGT");
}

TEST(CString, EmptyForms) {
    CString none;
    EXPECT_EQ(none.m_pBuf, nullptr);
    EXPECT_EQ(none.GetLength(), 0);
    CString empty = Str("");
    ASSERT_NE(empty.m_pBuf, nullptr);
    EXPECT_EQ(empty.m_pBuf[0], '\0');
    // operator== returns an int, so the results are compared with 1 and 0, and a bufferless string
    // equals an empty one both ways.
    EXPECT_EQ(none == empty, 1);
    EXPECT_EQ(empty == none, 1);
}

TEST(CString, SetAtOnlyInsideTheString) {
    struct Case {
        int pos;
        char ch;
        const char* expected;
    } cases[] = {{-1, 'T', "ACGT"}, {4, 'T', "ACGT"}, {100, 'T', "ACGT"}, {0, 'T', "TCGT"}, {3, 'N', "ACGN"}};
    for (const Case& c : cases) {
        CString s = Str("ACGT");
        s.SetAt(c.pos, c.ch);
        EXPECT_EQ(Text(s), c.expected) << "SetAt(" << c.pos << ", '" << c.ch << "')";
        EXPECT_EQ(s.GetLength(), 4);
    }
    CString none;
    // SetAt on a bufferless string must not allocate one.
    none.SetAt(0, 'A');
    EXPECT_EQ(none.m_pBuf, nullptr);
    EXPECT_EQ(none.GetLength(), 0);
}

TEST(CString, Find) {
    struct Case {
        const char* text;
        const char* pattern;
        int from;
        int expected;
    } cases[] = {
        {"ACNNT", "N", 0, 2}, {"ACGT", "N", 0, -1},  {"ACGTA", "A", 1, 4},  {"ACGTA", "A", 0, 0},
        {"ACGT", "ACGTA", 0, -1}, {"ACGT", "GT", 0, 2}, {"ACGT", "ACGT", 0, 0}, {"ACGT", "T", 3, 3},
        {"ACGT", "T", 4, -1}, {"ACGT", "CG", 2, -1},  {"AAAA", "AA", 1, 1},  {"ACGTn", "n", 0, 4},
        {"ACGTN", "n", 0, -1},
    };
    // Find returns the index of the first match at or after from, or -1. It is case-sensitive ("n"
    // is not found in "ACGTN"), matches may overlap ("AA" in "AAAA" from 1 gives 1), and a pattern
    // longer than the text gives -1.
    for (const Case& c : cases) {
        CString text = Str(c.text);
        CString pattern = Str(c.pattern);
        EXPECT_EQ(text.Find(c.pattern, c.from), c.expected) << c.text << ".Find(\"" << c.pattern << "\", " << c.from << ")";
        // The C string and CString forms must agree, and without from both must act as from 0.
        EXPECT_EQ(text.Find(pattern, c.from), c.expected) << c.text << ".Find(CString " << c.pattern << ", " << c.from << ")";
        if (c.from == 0) {
            EXPECT_EQ(text.Find(c.pattern), c.expected);
            EXPECT_EQ(text.Find(pattern), c.expected);
        }
    }
}

TEST(CString, ConcatenationWithBufferlessOperands) {
    CString none;
    CString acgt = Str("ACGT");
    CString site = Str("+1(5)");

    CString r1 = none + acgt;
    EXPECT_EQ(Text(r1), "ACGT");
    EXPECT_EQ(r1.GetLength(), 4);
    EXPECT_EQ(Text(none + "ACGT"), "ACGT");
    EXPECT_EQ(Text(site + none), "+1(5)");
    EXPECT_EQ(Text(Str("AC") + Str("GT")), "ACGT");
    EXPECT_EQ(Text(Str("AC") + "GT"), "ACGT");
    EXPECT_EQ(Text(Str("") + "GT"), "GT");
    EXPECT_EQ(Text(site + ""), "+1(5)");

    // Two bufferless operands give an empty result, which Text accepts with or without a buffer.
    CString both = none + none;
    EXPECT_EQ(both.GetLength(), 0);
    EXPECT_EQ(Text(both), "");

    // The operands keep their text and the result owns its buffer.
    EXPECT_EQ(none.m_pBuf, nullptr);
    EXPECT_EQ(Text(acgt), "ACGT");
    EXPECT_NE(r1.m_pBuf, acgt.m_pBuf);
}

TEST(CString, CopyAndAssignmentAreDeep) {
    CString source = Str("ACGT");
    CString copy(source);
    // The copy has its own buffer, so changing it with SetAt leaves the source as it was.
    EXPECT_NE(copy.m_pBuf, source.m_pBuf);
    copy.SetAt(0, 'T');
    EXPECT_EQ(Text(copy), "TCGT");
    EXPECT_EQ(Text(source), "ACGT");

    CString target = Str("a longer old text");
    target = source;
    EXPECT_NE(target.m_pBuf, source.m_pBuf);
    EXPECT_EQ(Text(target), "ACGT");
    target.SetAt(3, 'N');
    EXPECT_EQ(Text(source), "ACGT");

    CString none;
    CString fromNone(none);
    EXPECT_EQ(fromNone.GetLength(), 0);
    EXPECT_EQ(Text(fromNone), "");
    // Assigning a bufferless string must leave length 0 and a valid empty text.
    target = none;
    EXPECT_EQ(target.GetLength(), 0);
    EXPECT_EQ(Text(target), "");
}

TEST(CString, SelfAssignmentKeepsTextAndBuffer) {
    CString s = Str("ACGT");
    const char* before = s.m_pBuf;
    CString& alias = s;
    s = alias;
    // The buffer pointer stays the same, so assigning a string to itself neither frees its buffer
    // nor replaces it.
    EXPECT_EQ(s.m_pBuf, before);
    EXPECT_EQ(Text(s), "ACGT");
}

TEST(CString, SingleCharacterForms) {
    CString c('G');
    EXPECT_EQ(Text(c), "G");
    CString s = Str("ACGT");
    s = 'T';
    EXPECT_EQ(Text(s), "T");
    EXPECT_EQ(s[0], 'T');
}

TEST(CString, Equality) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {{"ACGT", "ACGA", 0}, {"ACGT", "ACG", 0}, {"ACG", "ACGT", 0}, {"ACGT", "ACGT", 1},
                 {"", "", 1},         {"A", "", 0},       {"a", "A", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Str(c.a) == Str(c.b), c.expected) << '"' << c.a << "\" == \"" << c.b << '"';
    }
    // A bufferless string does not equal a one-letter one.
    EXPECT_EQ(Str("A") == CString(), 0);
}

}  // namespace c_string_test
