// Scripts a ScriptedTester to refuse one thing once, for tests that compare
// what an operation sends when nothing fails with what it sends when the
// instrument refuses: a command by prefix or by its exact text, or a tester
// operation (SetRx, SetTx, SetTxRx, ...) until RefusalLift.
#pragma once

#include <functional>

#include "ScriptedTester.h"

enum class Refuse { Prefix, Exact, Operation };

struct Refusal {
    Refuse how;
    const char* what;
};

// One row of a table of driver operations under a refusal: the operation
// on a sequence of `type` and what the instrument refuses.
template <class Driver>
struct RefusalCase {
    const char* name;
    unsigned type;
    std::function<int(Driver&)> op;
    Refusal refused;
};

inline void RefusalScript(ScriptedTester& t, const Refusal& r) {
    if (r.how == Refuse::Operation)
        t.Result(r.what, 3);
    else if (r.how == Refuse::Exact)
        t.Once(r.what, "ERR", 3);
    else
        t.OncePrefix(r.what, "ERR", 3);
}

inline void RefusalLift(ScriptedTester& t, const Refusal& r) {
    if (r.how == Refuse::Operation) t.Result(r.what, 0);
}
