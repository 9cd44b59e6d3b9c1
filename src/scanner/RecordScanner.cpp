// The scanner's per-record pipeline: background model, forward pass and
// best path, traceback and site decoding, giving the record's result.
#include "scanner/RecordScanner.h"

#include <utility>

RecordScanner::RecordScanner(const ScanModel& model)
    : m_model(model),
      m_nMotifNum(model.m_nMotifNum),
      m_nModuleLen(model.m_nModuleLen),
      m_bBothStrands(model.m_bBothStrands),
      m_dModuleRate(model.m_dModuleRate),
      m_pMotifWidth(model.m_motifWidth.data()) {}

int RecordScanner::BlockRows(int K) {
    // 256 rows, fewer when the matrices are many, so that a block stays
    // near 64 KB or less.
    int stride = 2 * K + 1;
    int rows = 8192 / stride;
    if (rows > 256) rows = 256;
    if (rows < 4) rows = 4;
    return rows;
}

void RecordScanner::SetSequence(CString&& seq) {
    m_strSeq = std::move(seq);
    m_nSeqLen = m_strSeq.GetLength();
    BuildBackground();
    PrepareLogBackground();
}

CString RecordScanner::TakeSequence() {
    m_nSeqLen = 0;
    return std::move(m_strSeq);
}

RecordResult RecordScanner::ScanRecord(size_t index, std::string name, CString&& seq) {
    SetSequence(std::move(seq));
    RecordResult result = ScanSequence(index, std::move(name));
    m_strSeq.Empty();
    m_nSeqLen = 0;
    return result;
}

RecordResult RecordScanner::ScanSequence(size_t index, std::string name, BlockSource* source) {
    m_result = RecordResult();
    m_result.index = index;
    m_result.name = std::move(name);
    m_result.length = m_nSeqLen;
    for (int j = 0; j < 20; j++) m_result.background[j] = m_dBackground[j];
    FindModules(source);
    return std::move(m_result);
}
