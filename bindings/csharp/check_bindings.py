"""Holds DIzevIzi.cs against include/DIzevIzi.h and include/DIzevIziSim.h:
every exported function declared from the right library with the C calling
convention, each parameter and result marshalled as its C type needs, and
the code, sweep and fact enums with the headers' names and values; and the
C# program of docs/station-programming.md is the station program the tests
run.

    python3 check_bindings.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

# How each C type may be marshalled: a buffer the call fills is byte[], a
# returned text IntPtr (the library owns it), bool one byte, a nullable
# pointer out/ref or IntPtr, arrays as arrays.
PARAMETERS = {
    "int": {"int"},
    "unsigned": {"uint"},
    "double": {"double"},
    "bool": {"[MarshalAs(UnmanagedType.I1)] bool"},
    "uint64_t": {"ulong"},
    "const char*": {"string"},
    "char*": {"byte[]", "string"},
    "const int*": {"int[]"},
    "const double*": {"double[]"},
    "int*": {"out int", "[Out] int[]"},
    "double*": {"out double", "ref double", "[Out] double[]", "[In, Out] double[]", "IntPtr"},
    "uint64_t*": {"out ulong"},
    "double(*)[4]": {"[Out] double[,]"},
    "duvedHndl*": {"IntPtr"},
    "duvedHndl**": {"out IntPtr"},
    "DZSIM_Station*": {"SimStation", "IntPtr"},
    "DZSIM_Station**": {"out SimStation"},
    "DZSIM_Conversation*": {"IntPtr"},
    "DZSIM_Conversation**": {"out IntPtr"},
}
RESULTS = {"int": "int", "double": "double", "char*": "IntPtr", "const char*": "IntPtr"}
LIBRARIES = {"HXEXT_": "Core", "DZSIM_": "Sim"}


def c_type(parameter):
    """The type of a C parameter without its name: "double (*levels)[4]"
    gives "double(*)[4]", "const int* codes" gives "const int*"."""
    parameter = re.sub(r"\(\s*\*\s*\w+\s*\)", "(*)", parameter)
    parameter = re.sub(r"\s+\w+$", "", parameter.strip())
    return re.sub(r"\s*\*", "*", re.sub(r"\s+", " ", parameter)).replace(" (", "(")


def header_functions(path):
    text = path.read_text()
    functions = {}
    pattern = r"DIZEVIZI(?:_SIM)?_API\s+([^;]*?)\s*DIZEVIZI_CALL\s+(\w+)\s*\(([^;]*)\)\s*;"
    for result, name, parameters in re.findall(pattern, text):
        parameters = " ".join(parameters.split())
        types = [] if parameters == "void" else [c_type(p) for p in parameters.split(",")]
        functions[name] = (c_type(result + " x"), types)
    return functions


def csharp_functions(text):
    """(entry point, library, calling convention, result, parameters) of
    every DllImport declaration."""
    found = []
    pattern = (r"\[DllImport\((\w+)([^\]]*)\)\]\s*public static extern\s+(\S+)\s+(\w+)\s*"
               r"\(([^;]*)\)\s*;")
    for library, options, result, name, parameters in re.findall(pattern, text, re.S):
        entry = re.search(r'EntryPoint\s*=\s*"(\w+)"', options)
        convention = "Cdecl" if re.search(r"CallingConvention\s*=\s*Cdecl", options) else ""
        types = []
        for p in re.split(r",(?![^\[]*\])", " ".join(parameters.split())):
            if p.strip():
                types.append(re.sub(r"\s+\w+$", "", p.strip()))
        found.append((entry.group(1) if entry else name, library, convention, result, types))
    return found


def words(name):
    return name.replace("_", "").lower()


def csharp_enum(text, name):
    body = re.search(r"public enum %s\s*\{([^}]*)\}" % name, text).group(1)
    return {words(n): int(v) for n, v in re.findall(r"(\w+)\s*=\s*(-?\d+)", body)}


def header_enum(text, pattern, prefix_of):
    return {words(prefix_of(n)): int(v) for n, v in re.findall(pattern, text)}


def check(source):
    problems = []
    bindings = (source / "bindings" / "csharp" / "DIzevIzi.cs").read_text()
    declared = csharp_functions(bindings)
    functions = {}
    for header in ("DIzevIzi.h", "DIzevIziSim.h"):
        functions.update(header_functions(source / "include" / header))
    for name in sorted(set(functions) - {d[0] for d in declared}):
        problems.append("%s is not declared" % name)
    for name, library, convention, result, types in declared:
        if name not in functions:
            problems.append("%s is declared but no header has it" % name)
            continue
        c_result, c_types = functions[name]
        if library != LIBRARIES[name[:6]]:
            problems.append("%s comes from %s, not %s" % (name, LIBRARIES[name[:6]], library))
        if convention != "Cdecl":
            problems.append("%s is not CallingConvention.Cdecl" % name)
        if RESULTS.get(c_result) != result:
            problems.append("%s returns %s as %s" % (name, c_result, result))
        if len(types) != len(c_types):
            problems.append("%s takes %d parameters, not %d" % (name, len(c_types), len(types)))
            continue
        for i, (c, cs) in enumerate(zip(c_types, types)):
            if cs not in PARAMETERS.get(c, set()):
                problems.append("%s parameter %d: %s marshalled as %s" % (name, i + 1, c, cs))

    program = (source / "bindings" / "csharp" / "EtStation.cs").read_text()
    page = source / "docs" / "station-programming.md"
    if "```csharp\n" + program + "```" not in page.read_text():
        problems.append("the C# program of docs/station-programming.md is not EtStation.cs")

    core = (source / "include" / "DIzevIzi.h").read_text()
    sim = (source / "include" / "DIzevIziSim.h").read_text()

    def code_word(n):
        return re.sub(r"^HXEXT_(ERROR_)?", "", n).replace("RUVOR_ERROR_", "RUVOR_")

    enums = {
        "Code": header_enum(core, r"\b((?:HXEXT_|RUVOR_)(?:ERROR_\w+|NOT_SUPPORTED)|HXEXT_SUCCESS)"
                                  r"\s*=\s*(-?\d+)", code_word),
        "SimCode": header_enum(sim, r"#define (DZSIM_\w+) \(?(-?\d+)\)?",
                               lambda n: re.sub(r"^DZSIM_(ERR_)?", "", n)),
        "RxSweep": header_enum(core, r"\b(HXEXT_RX_SWEEP_\w+)\s*=\s*(-?\d+)",
                               lambda n: n[len("HXEXT_RX_SWEEP_"):]),
        "RxFact": header_enum(core, r"\b(HXEXT_RX_FACT_\w+)\s*=\s*(-?\d+)",
                              lambda n: n[len("HXEXT_RX_FACT_"):]),
    }
    for name, expected in enums.items():
        members = csharp_enum(bindings, name)
        for member in sorted(set(members) | set(expected)):
            if members.get(member) != expected.get(member):
                problems.append("enum %s: %s is %s, the header's %s"
                                % (name, member, members.get(member), expected.get(member)))
    return problems


def main():
    problems = check(Path(sys.argv[1]))
    for p in problems:
        print("DIzevIzi.cs: " + p)
    if not problems:
        print("DIzevIzi.cs declares every function of both headers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
