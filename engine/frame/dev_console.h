// The developer console: reported errors shown over the game for a few seconds, and a panel
// (F12) with the recent log and a line of Lua run in the game's state. It exists only when a
// developer asks for it, so a shipped game pays nothing for it.
#pragma once

#include "engine/frame/mediator.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct EngineEvent;
class zK_Render;
class zK_Font;
class zK_GeneratedTexture;

class zK_DevConsole : public zK_Listener
{
public:
    enum LineKind : int
    {
        kLineError = 0,  // a reported error
        kLineInput = 1,  // a line the developer ran
        kLineResult = 2, // what it returned
        kLineOutput = 3, // what it printed
        kLineTrace = 4,  // a reported line that is not an error (a script's DbgTrace)
    };
    struct Line
    {
        std::string text;
        int kind = kLineError;
        float age = 0;                                // seconds shown on the overlay (errors only)
        std::shared_ptr<zK_GeneratedTexture> texture; // rendered on first draw
        int textureWidth = 0;                         // the wrap width it was rendered for
    };

    static constexpr int kKeyF12 = 0x40000045;
    static constexpr int kKeyUp = 0x40000052;
    static constexpr int kKeyDown = 0x40000051;
    static constexpr int kKeyReturn = 13;
    static constexpr int kKeyPadEnter = 0x40000058;
    static constexpr int kKeyBackspace = 8;
    static constexpr int kKeyEscape = 27;
    // How long a reported error stays on the overlay, and how many show at once.
    static constexpr float kOverlaySeconds = 6.0f;
    static constexpr size_t kOverlayLines = 5;
    static constexpr size_t kLogLines = 200;
    static constexpr size_t kHistoryLines = 100;

    // Listens for reported errors.
    zK_DevConsole();
    ~zK_DevConsole() override;
    zK_DevConsole(const zK_DevConsole&) = delete;
    zK_DevConsole& operator=(const zK_DevConsole&) = delete;

    void OnMessage(int id, void* data) override;

    // Offered every input event before the game: true when the console took it. F12 opens and
    // closes the panel; while it is open, keys, characters and presses are all the console's.
    bool HandleEvent(const EngineEvent& event);
    // Ages the overlay's lines.
    void Update(float seconds);
    // The overlay of recent errors, or the open panel, over everything the game drew.
    void Draw(zK_Render& renderer);

    bool IsOpen() const { return open_; }
    void SetOpen(bool open) { open_ = open; }
    const std::string& Input() const { return input_; }
    // Runs one line of Lua in the game's state, as a REPL does: first as "return <line>" so an
    // expression shows its values, then as a statement. The line runs under the same bounds as
    // any game script, so a typed endless loop stops at the work budget. The line, its results, what it printed
    // and its error join the log (and the debug log).
    void Evaluate(const std::string& line);

    const std::deque<Line>& Log() const { return log_; }
    // The reported errors the overlay shows now, oldest first.
    std::vector<std::string> OverlayTexts() const;
    // Appends to the log (and, for everything but errors, to the debug log, which has those).
    void AddLine(const std::string& text, int kind);

private:
    void SubmitInput();
    void RecallHistory(int step);
    bool EnsureFont();
    // Renders the line for the wrap width when it has no texture for it yet.
    std::shared_ptr<zK_GeneratedTexture> LineTexture(Line& line, int wrapWidth);
    void DrawOverlay(zK_Render& renderer);
    void DrawPanel(zK_Render& renderer);
    void FillRect(zK_Render& renderer, float x, float y, float width, float height, const float colour[4]);
    void DrawText(zK_Render& renderer, const std::shared_ptr<zK_GeneratedTexture>& texture, float x, float y,
                  const float colour[4], float alpha);

    bool open_ = false;
    std::string input_;
    std::vector<std::string> history_;
    int historyIndex_ = 0; // history_.size() while editing a new line
    std::string draft_;    // the line being typed before the history was browsed
    std::deque<Line> log_;
    std::deque<Line> overlay_;
    Line inputLine_;       // the prompt and the input, re-rendered when the input changes
    std::string inputLineText_;
    bool fontTried_ = false;
    std::shared_ptr<zK_Font> font_;
    std::shared_ptr<zK_GeneratedTexture> white_;
};

// Creates the console if there is none (the --dev option and the configuration both ask).
void EnableDevConsole();
// The console, or null when it is off.
zK_DevConsole* GetDevConsole();
void DestroyDevConsole();
