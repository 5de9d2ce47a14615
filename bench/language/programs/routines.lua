-- Switching routines.
local counter = coroutine.wrap(function() for i = 0, 1999999 do coroutine.yield(i & 255) end end)
local doubler = coroutine.wrap(function() while true do coroutine.yield(counter() * 2) end end)
local total = 0
for _ = 1, 2000000 do total = total + doubler() end
print(total)
