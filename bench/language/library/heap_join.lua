-- Joining many short strings into one, beside a million live strings.
local n, work = SIZE, WORK
local heap, pieces, text = {}, {}, ""
for i = 1, 1000000 do heap[i] = tostring(i - 1) end
for i = 1, n do pieces[i] = tostring((i - 1) % 1000) end
if work == 1 then text = table.concat(pieces, ",") end
print(#text)
print(#heap)
