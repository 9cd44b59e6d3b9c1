// GFF3 lines of modules and their sites.
#include "output/Gff3Writer.h"

#include <cstdio>
#include <cstring>

#include "output/GenomeCoords.h"
#include "output/TrackFields.h"

namespace {

std::string Escape(const std::string& text, bool (*keep)(unsigned char)) {
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (keep(u)) {
            out += c;
        } else {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", u);
            out += hex;
        }
    }
    return out;
}

bool KeepInAttribute(unsigned char c) { return c >= 0x20 && c != 0x7f && !strchr("%;=&,", c); }

bool KeepInSeqId(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && strchr(".:^*$@!+_?-|", c));
}

}  // namespace

std::string GffAttributeValue(const std::string& value) { return Escape(value, KeepInAttribute); }

std::string GffSeqId(const std::string& seqid) { return Escape(seqid, KeepInSeqId); }

Gff3Writer::Gff3Writer(const std::string& path, SignificanceView significance)
    : m_path(path), m_significance(significance) {}

void Gff3Writer::BeginRun(const RunInfo& run) {
    m_run = run;
    m_modules = 0;
    m_pending.clear();
    m_out = std::make_unique<AtomicOutput>(m_path, "--gff");
    m_out->Write("##gff-version 3\n");
}

void Gff3Writer::Record(const RecordResult& record) {
    if (record.modules.empty()) return;
    GenomeCoords coords = GenomeCoords::FromRecord(record.name, record.length);
    const std::string seqid = GffSeqId(coords.Chrom());
    std::string recordName = record.name;
    if (!recordName.empty() && recordName[0] == '>') recordName.erase(0, 1);
    const std::string recordAttr = GffAttributeValue(recordName);
    for (const ModuleResult& module : record.modules) {
        Pending p;
        p.number = m_modules++;
        const std::string id = ModuleName(p.number + 1);
        const std::string score = Fixed6(module.score);
        GenomeInterval g = ModuleInterval(coords, module);
        p.moduleLine = seqid + "\tFerolith\tregulatory_region\t" + std::to_string(g.start + 1) + "\t" +
                       std::to_string(g.end) + "\t" + score + "\t.\t.\tID=" + id + ";Name=" + id + ";score=" + score +
                       ";record=" + recordAttr + ";sites=" + GffAttributeValue(SiteString(module));
        int n = 0;
        for (const SiteResult& site : module.sites) {
            GenomeInterval s = SiteInterval(coords, site);
            const std::string probability = Fixed6(site.score);
            std::string attrs = "ID=" + id + ".site_" + std::to_string(++n) + ";Parent=" + id +
                                ";Name=" + GffAttributeValue(MotifName(m_run, site.motif)) +
                                ";motif=" + std::to_string(site.motif + 1);
            if (site.motif >= 0 && static_cast<size_t>(site.motif) < m_run.motifIds.size() &&
                !m_run.motifIds[site.motif].empty())
                attrs += ";motif_id=" + GffAttributeValue(m_run.motifIds[site.motif]);
            attrs += ";probability=" + probability;
            p.siteLines += seqid + "\tFerolith\tTF_binding_site\t" + std::to_string(s.start + 1) + "\t" +
                           std::to_string(s.end) + "\t" + probability + "\t" + coords.Strand(site.strand) +
                           "\t.\t" + attrs + "\n";
        }
        if (m_significance.Present())
            m_pending.push_back(std::move(p));
        else
            m_out->Write(p.moduleLine + "\n" + p.siteLines);
    }
}

void Gff3Writer::EndRun() {
    if (!m_out) return;
    for (const Pending& p : m_pending) {
        const size_t i = static_cast<size_t>(p.number);
        if (!m_significance.Passes(i)) continue;
        const ModuleSignificanceValues& v = m_significance.Module(i);
        m_out->Write(p.moduleLine + ";evalue=" + v.eText + ";qvalue=" + v.qText + "\n" + p.siteLines);
    }
    m_out->Commit();
}
