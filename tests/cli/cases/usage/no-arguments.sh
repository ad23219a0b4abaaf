korvo | tail -n +3
