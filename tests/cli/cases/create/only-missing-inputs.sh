# With no input left there is no archive: the run says why, exit 1, and
# leaves nothing behind (no archive, no temporary file).
korvo -0 a.kv missing.tar >/dev/null || echo "exit $?"
mkdir empty
korvo -0 b.kv empty >/dev/null || echo "exit $?"
printf 'missing.tar\n' | korvo c.kv >/dev/null || echo "exit $?"
ls -A
