-- Sorting floats in their natural order.
local n, work = SIZE, WORK
local x, numbers = 1.0, {}
for i = 1, n do x = (x * 9301 + 49297) % 233280; numbers[i] = x / 8 end
if work == 1 then table.sort(numbers) end
for _, i in ipairs({0, n // 2, n - 1}) do print(math.floor(numbers[i + 1] * 8)) end
