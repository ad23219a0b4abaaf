# With no input left, the archive is the empty one; the run still says why.
korvo -0 a.kv missing.tar >/dev/null || echo "exit $?"
od -c a.kv
