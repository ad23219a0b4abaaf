# Convenience wrapper around the CMake build, with the usual PREFIX/DESTDIR.
PREFIX ?= /usr/local
BUILD ?= build
DESTDIR ?=

.PHONY: all install uninstall test clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j --target korvo

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	rm -f "$(DESTDIR)$(PREFIX)/bin/korvo" "$(DESTDIR)$(PREFIX)/share/man/man1/korvo.1"
	rm -rf "$(DESTDIR)$(PREFIX)/lib/korvo"

test:
	./tools/test

clean:
	rm -rf $(BUILD)
