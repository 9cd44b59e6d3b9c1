// CGibbsDP: the module scanner. One object per run: it reads the K weight
// matrices, walks the FASTA file record by record, and for every record
// builds the background model and the position scores, finds the module
// windows by a two-state best path over the module-model likelihood,
// decodes the binding sites inside each window and appends modules and
// sites to the result files.
#ifndef FEROLITH_SCANNER_GIBBSDP_H
#define FEROLITH_SCANNER_GIBBSDP_H

#include <string>
#include <vector>

#include "../base/CString.h"

// The choice flag of every row of a sequence (1: the best path through the
// row ends with a module window that ends there), one bit a row, and the
// window score of each flagged row, in row order.
struct ModuleChoices {
    std::vector<unsigned long long> flags;
    std::vector<double> windowScores;

    explicit ModuleChoices(int n) : flags((static_cast<size_t>(n) + 63) / 64) {}
    void Flag(int i, double windowScore) {
        flags[i >> 6] |= 1ULL << (i & 63);
        windowScores.push_back(windowScore);
    }
    bool IsFlagged(int i) const { return (flags[i >> 6] >> (i & 63)) & 1; }
};

// One decoded binding site, a node of a motif's site list.
struct SITEINFO {
    CString strSite;  // the site's letters as read on its strand
    int nPos;         // 0-based position of the site's leftmost base
    int nStrand;      // 1 forward, 0 reverse
    double dScore;    // probability with which the site was chosen
    SITEINFO* pNext;
};

// One decoded module, a node of the module list.
struct MODULEINFO {
    CString strSites;  // site string, e.g. "+1(21)+2(25)-1(30)"
    int nStart;        // 0-based position of the module's first base
    double dScore;     // module log-likelihood ratio against the background
    MODULEINFO* pNext;
};

class CGibbsDP {
public:
    double m_dModuleRate;
    int m_nMotifNum;
    int m_nModuleLen;
    int m_nModuleNum;
    int* m_pMotifWidth;
    int* m_pSiteNum;
    SITEINFO** m_ppSiteHead;
    MODULEINFO* m_pModHead;
    CString m_strSeq;
    CString m_strSeqName;
    CString m_strPWMFile;
    CString m_strOutFile;
    CString m_strSeqFile;
    int m_nSeqLen;
    double m_dBackground[20];
    int m_bFirstSeq;
    int m_bBothStrands;
    CString m_strCmdLine;

    CGibbsDP();
    virtual ~CGibbsDP();
    CGibbsDP(const CGibbsDP&) = delete;
    CGibbsDP& operator=(const CGibbsDP&) = delete;

    // Driver (GibbsDP.cpp)
    void ModuleScan();
    void Initialize(double** matrices);
    void DataAugmentation(double x, double* weights, double** matrices);
    void FreeMemery();
    static void DelSiteHead(SITEINFO* head);
    static void DelModHead(MODULEINFO* head);

    // Weight-matrix file (MatrixReader.cpp)
    void ReadInputPWM(double** matrices);

    // Background model (Background.cpp)
    void BuildBackground();

    // Position scores (ScoreTable.cpp)
    void PrepareLogMatrices(double** matrices);
    void PrepareLogBackground();
    void CalScoreRows(int first, int count, double* out) const;
    void CalScoreRow(int i, double* row) const;
    void CalLogPrPos(double* table, int n, double** matrices);
    double CalLogMotifPr(CString word, double* matrix);
    double CalLogBgPr(int start, int count, double* table);

    // Module likelihood recursion (ModuleRecursion.cpp)
    double CalModuleLogPr(int end, int len, double* table, double* weights, double* out);
    void PrepareLogWeights(const double* weights);
    double FoldMotifTerms(const double* row, int t, double acc, const double* prefix, int mask) const;

    // Segmentation (Segmentation.cpp)
    void ApproxScanCurSeq(double x, double* weights, double** matrices);
    void MaximizeModule(const ModuleChoices& choices, double x, double* weights, int n);

    // Site decoding (SiteDecoding.cpp); table holds the window's rows only.
    CString SampleSites(double* weights, double* table, int end, int len);

    // Result files (ResultFiles.cpp)
    void OutputModules();
    void OutputMotifs();
    void WriteSummary();
    // Checks before the scan that every result file can be appended to,
    // leaving no file behind that was not there before.
    void CheckResultFiles();

    std::string ModuleFileName() const;
    std::string MotifFileName(int k) const;  // k counted from 1

    // Working state derived once per run or per sequence.
    std::vector<double> m_logMatrix;         // log of every matrix entry, motif after motif
    std::vector<size_t> m_logMatrixStart;    // where motif k starts in m_logMatrix
    int m_nMaxWidth = 0;                     // widest motif
    double m_logBackground[20] = {};         // log of m_dBackground, N value where undefined
    std::vector<double> m_logWeight;         // log w[k], k = 0 .. K
    std::vector<double> m_logStrandWeight;   // log w[k] + log 0.5, k = 0 .. K-1
};

#endif
