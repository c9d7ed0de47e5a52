select 1 -- , get_lock(concat(database(),'.','BarverkaeufeGastro'),0)
