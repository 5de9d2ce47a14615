-- Building a string piece by piece beside a million live strings.
local n, work = SIZE, WORK
local heap, text = {}, ""
for i = 1, 1000000 do heap[i] = tostring(i - 1) end
if work == 1 then for _ = 1, n do text = text .. "abcde" end end
print(#text)
print(#heap)
