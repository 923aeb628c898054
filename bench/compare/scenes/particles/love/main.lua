-- About 20,000 live additive particles, fixed 60 Hz step.
local swarm

function love.load()
    swarm = love.graphics.newParticleSystem(love.graphics.newImage("assets/fx/dot.png"), 20500)
    swarm:setEmissionRate(10020)
    swarm:setParticleLifetime(2)
    swarm:setEmissionArea("uniform", 40, 40)
    swarm:setSpeed(120, 240)
    swarm:setSpread(2 * math.pi)
    swarm:setSpin(-2, 2)
    swarm:setSizeVariation(0.3)
    swarm:setColors(1, 0.8, 0.5, 0.9)
    swarm:start()
end

function love.update()
    swarm:update(1 / 60)
end

function love.draw()
    love.graphics.setBlendMode("add")
    love.graphics.draw(swarm, 512, 384)
    love.graphics.setBlendMode("alpha")
end
