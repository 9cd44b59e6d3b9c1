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

Gff3Writer::Gff3Writer(const std::string& path) : m_path(path) {}

void Gff3Writer::BeginRun(const RunInfo& run) {
    m_run = run;
    m_modules = 0;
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
        const std::string id = ModuleName(++m_modules);
        const std::string score = Fixed6(module.score);
        GenomeInterval g = ModuleInterval(coords, module);
        m_out->Printf("%s\tFerolith\tregulatory_region\t%lld\t%lld\t%s\t.\t.\tID=%s;Name=%s;score=%s;record=%s;sites=%s\n",
                      seqid.c_str(), g.start + 1, g.end, score.c_str(), id.c_str(), id.c_str(), score.c_str(),
                      recordAttr.c_str(), GffAttributeValue(SiteString(module)).c_str());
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
            m_out->Printf("%s\tFerolith\tTF_binding_site\t%lld\t%lld\t%s\t%c\t.\t%s\n", seqid.c_str(), s.start + 1,
                          s.end, probability.c_str(), coords.Strand(site.strand), attrs.c_str());
        }
    }
}

void Gff3Writer::EndRun() {
    if (m_out) m_out->Commit();
}
