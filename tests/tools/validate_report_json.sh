#!/usr/bin/env bash
# Validates dwindler-check's JSON output against its schema (companion/report.schema.json):
# every line of every file given must be one JSON object that the schema accepts.
#   validate_report_json.sh SCHEMA FILE...
set -euo pipefail
schema=$1; shift
# Debian's python3-jsonschema, for Debian's own Python.
/usr/bin/python3 - "$schema" "$@" <<'PY'
import json, sys
import jsonschema

schema = json.load(open(sys.argv[1]))
validator = jsonschema.Draft202012Validator(schema, format_checker=jsonschema.FormatChecker())
failures = 0
for name in sys.argv[2:]:
    with open(name, "rb") as f:
        lines = f.read().splitlines()
    if not lines:
        print(f"FAIL {name}: no JSON")
        failures += 1
    for number, line in enumerate(lines, 1):
        try:
            report = json.loads(line.decode("ascii"))
        except (UnicodeDecodeError, ValueError) as error:
            print(f"FAIL {name}:{number}: not one JSON object in ASCII: {error}")
            failures += 1
            continue
        for error in validator.iter_errors(report):
            print(f"FAIL {name}:{number}: {'/'.join(map(str, error.path))}: {error.message}")
            failures += 1
sys.exit(1 if failures else 0)
PY
