# --help and no arguments print the same text.
korvo > none.txt
korvo --help > help.txt
cmp none.txt help.txt
korvo -4 | cmp - help.txt || echo "exit ${PIPESTATUS[0]}"
