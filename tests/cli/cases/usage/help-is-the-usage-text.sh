# --help, -h and no arguments print the same text; --version and -V the
# version.
korvo > none.txt
korvo --help > help.txt
cmp none.txt help.txt
korvo -h | cmp - help.txt
korvo -4 | cmp - help.txt || echo "exit ${PIPESTATUS[0]}"
korvo --version > version.txt
korvo -V | cmp - version.txt
