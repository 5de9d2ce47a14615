-- Upper case of a long text.
local n, work = SIZE, WORK
local text, upper = "Hello, World! 0123456789 ", ""
while #text < n do text = text .. text end
text = text:sub(1, n)
if work == 1 then upper = text:upper() end
print(#upper)
print(upper:sub(-6))
