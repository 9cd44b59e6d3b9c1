// BED lines of modules and of sites.
#include "output/BedWriter.h"

#include "output/GenomeCoords.h"
#include "output/TrackFields.h"

BedWriter::BedWriter(Kind kind, const std::string& path) : m_kind(kind), m_path(path) {}

const char* BedWriter::Option() const { return m_kind == Kind::Modules ? "--bed" : "--sites-bed"; }

void BedWriter::BeginRun(const RunInfo& run) {
    m_run = run;
    m_modules = 0;
    m_out = std::make_unique<AtomicOutput>(m_path, Option());
}

void BedWriter::Record(const RecordResult& record) {
    if (record.modules.empty()) return;
    GenomeCoords coords = GenomeCoords::FromRecord(record.name, record.length);
    const std::string chrom = OneColumn(coords.Chrom());
    for (const ModuleResult& module : record.modules) {
        const std::string name = ModuleName(++m_modules);
        if (m_kind == Kind::Modules) {
            GenomeInterval g = ModuleInterval(coords, module);
            m_out->Printf("%s\t%lld\t%lld\t%s\t%d\t.\t%s\t%s\n", chrom.c_str(), g.start, g.end, name.c_str(),
                          ModuleBedScore(module.score), Fixed6(module.score).c_str(), SiteString(module).c_str());
            continue;
        }
        for (const SiteResult& site : module.sites) {
            GenomeInterval g = SiteInterval(coords, site);
            m_out->Printf("%s\t%lld\t%lld\t%s\t%d\t%c\t%s\t%s\n", chrom.c_str(), g.start, g.end,
                          OneColumn(MotifName(m_run, site.motif)).c_str(), SiteBedScore(site.score),
                          coords.Strand(site.strand), Fixed6(site.score).c_str(), name.c_str());
        }
    }
}

void BedWriter::EndRun() {
    if (m_out) m_out->Commit();
}
