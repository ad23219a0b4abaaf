# A name that is no archive, and no file named on the command line or read
# from standard input: nothing is created, exit 1. The archive name is shown
# escaped.
korvo typo.kv </dev/null || echo "exit $?"
printf '\n' | korvo -0 typo.kv || echo "exit $?"
korvo "$(printf 'ty\tpo.kv')" </dev/null || echo "exit $?"
ls -A
