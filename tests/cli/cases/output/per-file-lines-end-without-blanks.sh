# Per-file lines end with their result, never in blanks (shown here by
# `sed -n l`, which marks the end of each line with $): created, extracted,
# identical, skipped, not extracted.
mkdir src out
printf 'abc' > src/f.tar
printf 'hello hello hello' > src/g.tar
(cd src && korvo -2 ../a.kv f.tar g.tar | head -n -1 | sed -n l)
(cd out && korvo ../a.kv | head -n -1 | sed -n l)
(cd out && korvo ../a.kv | head -n -1 | sed -n l)
rm out/f.tar && mkdir out/f.tar
(cd out && korvo ../a.kv 2>/dev/null | head -n -1 | sed -n l)
head -c -4 a.kv > cut.kv
rm -r out/*
(cd out && korvo ../cut.kv 2>/dev/null | head -n -1 | sed -n l)
