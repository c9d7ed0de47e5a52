select 1 -- x
, 2 /* y */ # z
, 3