# Convenience wrapper around the CMake build, with the usual PREFIX/DESTDIR.
PREFIX ?= /usr/local
# Where the libraries, korvo.pc and the CMake package go, below PREFIX.
LIBDIR ?= lib
BUILD ?= build
DESTDIR ?=
# The job count: make JOBS=4, or make -j4; every core otherwise.
JOBS ?= $(or $(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS))),$(shell nproc))
# cmake --build and tools/test get the count itself, not make's job server.
unexport MAKEFLAGS

.PHONY: all install uninstall test clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DCMAKE_INSTALL_LIBDIR=$(LIBDIR)
	cmake --build $(BUILD) -j$(JOBS) --target korvo korvo_shared korvo_static

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	rm -f "$(DESTDIR)$(PREFIX)/bin/korvo" "$(DESTDIR)$(PREFIX)/share/man/man1/korvo.1"
	rm -rf "$(DESTDIR)$(PREFIX)/lib/korvo"
	rm -f "$(DESTDIR)$(PREFIX)/include/korvo.h" "$(DESTDIR)$(PREFIX)/$(LIBDIR)/libkorvo.a" \
	  "$(DESTDIR)$(PREFIX)/$(LIBDIR)/libkorvo.so"* "$(DESTDIR)$(PREFIX)/$(LIBDIR)/pkgconfig/korvo.pc"
	rm -rf "$(DESTDIR)$(PREFIX)/$(LIBDIR)/cmake/korvo"

test:
	KORVO_JOBS=$(JOBS) ./tools/test

clean:
	rm -rf $(BUILD)
