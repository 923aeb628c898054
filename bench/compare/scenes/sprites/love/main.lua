-- 10,000 blended 32 x 32 sprites, each moving on its own looping ease-in-out track, fixed 60 Hz step.
local ball, sprites, time = nil, {}, 0

local function offset(d, period, t)
    local phase = (t % (2 * period)) / period
    local k = phase < 1 and phase or 2 - phase
    return d * k * k * (3 - 2 * k)
end

function love.load()
    ball = love.graphics.newImage("assets/images/ball.png")
    math.randomseed(7)
    for i = 1, 10000 do
        sprites[i] = {x = math.random(0, 1023) - 16, y = math.random(0, 767) - 16,
                      dx = math.random(-80, 80), dy = math.random(-80, 80), t = 0.5 + math.random() * 1.5}
    end
end

function love.update()
    time = time + 1 / 60
end

function love.draw()
    for i = 1, #sprites do
        local s = sprites[i]
        love.graphics.draw(ball, s.x + offset(s.dx, s.t, time), s.y + offset(s.dy, s.t, time))
    end
end
