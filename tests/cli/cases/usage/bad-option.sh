echo data > f.tar
korvo -x a.kv f.tar
