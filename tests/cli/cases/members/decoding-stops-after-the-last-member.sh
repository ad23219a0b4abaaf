# Decoding ends after the last member selected: what comes after it is not
# examined, so a body cut short in a later entry, or trailing bytes, fail only
# a run that reaches them.
mkdir out
printf 'first bytes' > first.tar
printf 'second bytes' > second.tar
korvo -2 a.kv first.tar second.tar >/dev/null
korvo --list a.kv
head -c -4 a.kv > cut.kv
cp a.kv long.kv
printf 'more' >> long.kv
for archive in cut.kv long.kv; do
    rm -f out/*
    (cd out && korvo ../$archive first.tar | head -n -1)
    (cd out && korvo ../$archive first.tar >/dev/null && echo "exit 0")
    rm -f out/*
    (cd out && korvo ../$archive >/dev/null || echo "exit $?")
done
