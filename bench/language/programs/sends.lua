-- Method sends on objects with state.
local Toggle = {}
Toggle.__index = Toggle
function Toggle.new(on) return setmetatable({on = on}, Toggle) end
function Toggle:state() return self.on end
function Toggle:flip() self.on = not self.on; return self end

local SlowToggle = setmetatable({}, Toggle)
SlowToggle.__index = SlowToggle
function SlowToggle.new(on, period) return setmetatable({on = on, period = period, count = 0}, SlowToggle) end
function SlowToggle:flip()
    self.count = self.count + 1
    if self.count >= self.period then Toggle.flip(self); self.count = 0 end
    return self
end

local toggle, slow, count = Toggle.new(true), SlowToggle.new(true, 3), 0
for _ = 1, 3000000 do
    if toggle:flip():state() then count = count + 1 end
    if slow:flip():state() then count = count + 2 end
end
print(count)
