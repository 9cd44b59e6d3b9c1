// The scanner's life cycle and its driver: reading the matrices, walking
// the FASTA file record by record and running each record's pipeline.
#include "GibbsDP.h"

#include <vector>

#include "FastaReader.h"

namespace {

// The K weight matrices of a run; each entry is released with the table.
class MatrixTable {
public:
    explicit MatrixTable(int K) : m_p(K, nullptr) {}
    ~MatrixTable() {
        for (double* m : m_p) delete[] m;
    }
    MatrixTable(const MatrixTable&) = delete;
    MatrixTable& operator=(const MatrixTable&) = delete;
    double** Data() { return m_p.data(); }

private:
    std::vector<double*> m_p;
};

MODULEINFO* NewModHead() {
    MODULEINFO* head = new MODULEINFO;
    head->nStart = -1;
    head->dScore = 0;
    head->pNext = nullptr;
    return head;
}

SITEINFO* NewSiteHead() {
    SITEINFO* head = new SITEINFO;
    head->nPos = 0;
    head->nStrand = 0;
    head->dScore = 0;
    head->pNext = nullptr;
    return head;
}

}  // namespace

CGibbsDP::CGibbsDP()
    : m_dModuleRate(0),
      m_nMotifNum(1),
      m_nModuleLen(200),
      m_nModuleNum(0),
      m_pMotifWidth(nullptr),
      m_pSiteNum(nullptr),
      m_ppSiteHead(nullptr),
      m_pModHead(nullptr),
      m_nSeqLen(0),
      m_dBackground(),
      m_bFirstSeq(0),
      m_bBothStrands(1) {}

CGibbsDP::~CGibbsDP() { FreeMemery(); }

void CGibbsDP::DelSiteHead(SITEINFO* head) {
    while (head) {
        SITEINFO* next = head->pNext;
        delete head;
        head = next;
    }
}

void CGibbsDP::DelModHead(MODULEINFO* head) {
    while (head) {
        MODULEINFO* next = head->pNext;
        delete head;
        head = next;
    }
}

void CGibbsDP::FreeMemery() {
    delete[] m_pMotifWidth;
    m_pMotifWidth = nullptr;
    delete[] m_pSiteNum;
    m_pSiteNum = nullptr;
    if (m_ppSiteHead) {
        for (int k = 0; k < m_nMotifNum; k++) DelSiteHead(m_ppSiteHead[k]);
        delete[] m_ppSiteHead;
        m_ppSiteHead = nullptr;
    }
    DelModHead(m_pModHead);
    m_pModHead = nullptr;
}

void CGibbsDP::Initialize(double** matrices) {
    int K = m_nMotifNum;
    m_pMotifWidth = new int[K]();
    ReadInputPWM(matrices);
    m_pSiteNum = new int[K]();
    m_ppSiteHead = new SITEINFO*[K]();
}

void CGibbsDP::ModuleScan() {
    int K = m_nMotifNum;
    MatrixTable matrices(K);
    Initialize(matrices.Data());
    PrepareLogMatrices(matrices.Data());
    double x = m_dModuleRate;
    std::vector<double> weights(K + 1);
    double L = m_nModuleLen;
    for (int k = 0; k < K; k++) weights[k] = 0.8 / L;
    weights[K] = 1 - (K * 0.8) / L;
    m_nModuleNum = 0;
    for (int k = 0; k < K; k++) m_pSiteNum[k] = 0;

    FastaReader reader(m_strSeqFile.m_pBuf ? m_strSeqFile.m_pBuf : "");
    CheckResultFiles();
    m_bFirstSeq = 1;
    std::string name, seq;
    while (reader.ReadRecord(name, seq)) {
        m_strSeqName = name.c_str();
        m_strSeq = seq.c_str();
        if (seq.capacity() > (64u << 20)) std::string().swap(seq);  // no second copy of a long record
        DataAugmentation(x, weights.data(), matrices.Data());
        m_bFirstSeq = 0;
    }
    WriteSummary();
}

void CGibbsDP::DataAugmentation(double x, double* weights, double** matrices) {
    m_nSeqLen = m_strSeq.GetLength();
    BuildBackground();
    DelModHead(m_pModHead);
    m_pModHead = NewModHead();
    for (int k = 0; k < m_nMotifNum; k++) {
        DelSiteHead(m_ppSiteHead[k]);
        m_ppSiteHead[k] = nullptr;
    }
    for (int k = 0; k < m_nMotifNum; k++) m_ppSiteHead[k] = NewSiteHead();
    PrepareLogBackground();
    ApproxScanCurSeq(x, weights, matrices);
    OutputModules();
    OutputMotifs();
}
