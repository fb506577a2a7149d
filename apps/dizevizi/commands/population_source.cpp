/*
 * Loads earlier DUT results for the sensitivity search and reports which targets got a prior from
 * them. ReadPopulationSource fills the source from a file or a store and notes it in the run's
 * plan; ReportPriors later uses the same source to record each target's prior and explain the
 * missing ones. With neither option given, both leave the plan untouched.
 */
#include "commands/population_source.h"

#include <set>

#include "line/population_store.h"
#include "report/text_format.h"

namespace bench_tool {

// A population file takes precedence if both options are set. For the store, the run's frequency
// must already be set, since it goes into the name shown on err.
int ReadPopulationSource(const Options& options, RunRecord& run, PopulationSource& source,
                         std::ostream& err) {
    const SensitivityOptions& a = options.sensitivity;
    if (!a.populationFile.empty()) {
        source.given = true;
        source.name = "--population " + a.populationFile;
        run.plan["population"] = a.populationFile;
        std::string why;
        if (!ReadPopulation(a.populationFile, source.entries, why)) {
            err << "dizevizi sensitivity: " << why << "\n";
            return kExitUsage;
        }
    } else if (!a.populationDb.empty()) {
        source.given = true;
        nlohmann::json store;
        std::string why;
        const int rc =
            ReadStorePopulation(a.populationDb, run, kRecentPopulation, source.entries, store, why);
        if (rc != kExitOk) {
            err << "dizevizi sensitivity: --population-db: " << why << "\n";
            return rc;
        }
        run.plan["populationDb"] = store;
        // A successful return can still carry a reason: the run then goes on without those DUTs,
        // and ReportPriors prints the reason.
        source.unread = why;
        source.name = TextFormat("--population-db (station %s, product %s, %g MHz)",
                                 store.value("stationId", "").c_str(),
                                 store.value("product", "").c_str(), run.frequencyMHz);
    }
    return kExitOk;
}

void ReportPriors(const PopulationSource& source, const std::vector<RoundTarget>& targets,
                  const std::vector<std::optional<Prior>>& priors, RunRecord& run,
                  std::ostream& err) {
    if (!source.given) return;
    nlohmann::json planned = nlohmann::json::array();
    // A set, so a segment is named once, in ascending order, however many ports lack a prior.
    std::set<int> tooFew;
    for (size_t t = 0; t < targets.size(); ++t) {
        nlohmann::json p = {{"port", targets[t].port}, {"segment", targets[t].segment}};
        // The list of priors may be shorter than that of targets; the rest count as having none
        // and are recorded with port and segment only.
        if (t < priors.size() && priors[t])
            p.update({{"centreDbm", priors[t]->centreDbm},
                      {"spreadDb", priors[t]->spreadDb},
                      {"widthDb", priors[t]->widthDb},
                      {"duts", priors[t]->count}});
        else
            tooFew.insert(targets[t].segment);
        planned.push_back(p);
    }
    run.plan["priors"] = planned;
    if (tooFew.empty()) return;
    // The reason replaces the counts, which would say nothing useful about a store that was not
    // read.
    if (!source.unread.empty()) {
        err << "dizevizi sensitivity: " << source.name << ": " << source.unread
            << "; the first round covers the whole range\n";
        return;
    }
    std::string counts;
    for (int segment : tooFew) {
        size_t n = 0;
        // Counts by segment alone: entries for segments 0, 0 and 2 give "segment 0: 2, segment 2:
        // 1" if both are short.
        for (const PopulationEntry& e : source.entries) n += e.segment == segment ? 1 : 0;
        counts += TextFormat("%ssegment %d: %zu", counts.empty() ? "" : ", ", segment, n);
    }
    err << "dizevizi sensitivity: " << source.name
        << TextFormat(
               ": fewer than %zu earlier DUTs (%s): the first round covers the whole range\n",
               kMinPopulation, counts.c_str());
}

}  // namespace bench_tool
