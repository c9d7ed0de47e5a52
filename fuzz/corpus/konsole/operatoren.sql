select 1 +-- c
 2, 3 ||/* c */ 4, '{"a":1}' -> '$.a', x::text from (values (1)) v(x)