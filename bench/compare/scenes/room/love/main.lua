-- A room: an opaque background, 150 rotating sprites of 8 images, 20 lines of text and about
-- 2,000 additive particles, on a fixed 60 Hz step.
local lines = {"The study smells of old paper and candle wax", "A brass key hangs above the writing desk",
    "Find the feather hidden among the books", "Seven candles burn on the long shelf",
    "The clock stopped at a quarter past nine", "Someone left a letter half finished",
    "A moth circles the lamp near the window", "The map on the wall marks the old mill",
    "Look under the rug for the missing coin", "The globe turns slowly in the draught",
    "An inkwell, a quill and a broken seal", "Dust lies thick on the lower drawers",
    "The portrait's eyes follow the visitor", "Three dice rest beside a silver bell",
    "A scroll tied with faded red ribbon", "The shell came from a distant shore",
    "Rain taps against the leaded glass", "The fire has burned down to embers",
    "A cup of tea, long gone cold", "Where did the professor go that night?"}
local bg, props, font, sparks, images = nil, {}, nil, nil, {}
local time = 0

function love.load()
    bg = love.graphics.newImage("assets/images/bg.jpg")
    for i = 1, 8 do images[i] = love.graphics.newImage("assets/images/prop" .. i .. ".png") end
    font = love.graphics.newFont("assets/fonts/dejavu.ttf", 16)
    math.randomseed(11)
    for i = 1, 150 do
        local image = images[(i - 1) % 8 + 1]
        props[i] = {image = image, x = math.random(32, 991), y = math.random(32, 735),
                    period = 2 + math.random() * 4, ox = image:getWidth() / 2, oy = image:getHeight() / 2}
    end
    sparks = love.graphics.newParticleSystem(love.graphics.newImage("assets/fx/dot.png"), 2100)
    sparks:setEmissionRate(1020)
    sparks:setParticleLifetime(2)
    sparks:setEmissionArea("uniform", 30, 30)
    sparks:setSpeed(120, 240)
    sparks:setSpread(2 * math.pi)
    sparks:setSpin(-2, 2)
    sparks:setSizeVariation(0.3)
    sparks:setColors(1, 0.8, 0.5, 0.9)
    sparks:start()
end

function love.update()
    local dt = 1 / 60
    time = time + dt
    sparks:update(dt)
end

function love.draw()
    love.graphics.setColor(1, 1, 1, 1)
    love.graphics.draw(bg, 0, 0)
    for _, p in ipairs(props) do
        local angle = (time % p.period) / p.period * 2 * math.pi
        love.graphics.draw(p.image, p.x, p.y, angle, 1, 1, p.ox, p.oy)
    end
    love.graphics.setFont(font)
    for i, text in ipairs(lines) do love.graphics.print(text, 40, 40 + 22 * (i - 1)) end
    love.graphics.setBlendMode("add")
    love.graphics.draw(sparks, 700, 420)
    love.graphics.setBlendMode("alpha")
end
