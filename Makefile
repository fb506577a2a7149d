# Shortcuts; each target runs one script of scripts/, which work without make.
.PHONY: test asan demo deps windows bench python release release-check

test:
	scripts/test.sh

asan:
	scripts/test.sh asan

demo:
	scripts/demo.sh

deps:
	scripts/install-deps.sh

windows:
	scripts/windows-test.sh

bench:
	scripts/bench.sh

python:
	scripts/python-test.sh

release:
	scripts/release.sh

release-check:
	scripts/release-check.sh
