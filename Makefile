# Convenience wrapper around the CMake build, with the usual PREFIX/DESTDIR.
PREFIX ?= /usr/local
BUILD ?= build
DESTDIR ?=
# The job count: make JOBS=4, or make -j4; every core otherwise.
JOBS ?= $(or $(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS))),$(shell nproc))
# cmake --build and tools/test get the count itself, not make's job server.
unexport MAKEFLAGS

.PHONY: all install uninstall test clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j$(JOBS) --target korvo

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	rm -f "$(DESTDIR)$(PREFIX)/bin/korvo" "$(DESTDIR)$(PREFIX)/share/man/man1/korvo.1"
	rm -rf "$(DESTDIR)$(PREFIX)/lib/korvo"

test:
	KORVO_JOBS=$(JOBS) ./tools/test

clean:
	rm -rf $(BUILD)
