printf abc > f.tar
printf de > g.tar
korvo -0 a.kv f.tar g.tar | head -n -1
od -c a.kv
