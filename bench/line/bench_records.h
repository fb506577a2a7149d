// What the line's tables share: records made up for the store, and fresh
// databases on the bench's PostgreSQL server.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace line_bench {

// A sensitivity record (`sensitivities` measurements, `steps` sweep steps)
// with a run id made from `i`.
nlohmann::json BenchRecord(int i, int sensitivities, int steps);

// A database `name` created on the server `pg` names, and its URL; "" with
// the reason in `why` when it cannot be made.
std::string NewDatabase(const std::string& pg, const std::string& name, std::string& why);

}  // namespace line_bench
