#!/usr/bin/python3
"""Validates JSON records of the bench tool against its schema: one line per
violation, exit status 1 when there is any."""
import json
import sys

import jsonschema


def main():
    schema = json.load(open(sys.argv[1]))
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    bad = 0
    for path in sys.argv[2:]:
        for error in validator.iter_errors(json.load(open(path))):
            bad += 1
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{path}: {where}: {error.message}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
