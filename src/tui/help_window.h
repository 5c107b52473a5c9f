// The context-help viewer: a help file of topics, one per help context, and the
// modal window that shows one topic, scrolls it and closes with Esc.
//
// Help file format (plain text): a line "@<n>[,<n>...] <title>" begins the topic of
// help contexts n; the lines up to the next "@" line are its text; lines before the
// first topic and lines beginning with "#" are comments. Topic 0 is shown for a
// context that has no topic of its own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tui/window.h"

struct THelpTopic {
    std::string title;
    std::vector<std::string> lines;
};

class THelpFile {
public:
    // 0 when read, -1 when the file cannot be opened.
    int load(const std::string& path);
    void parse(const std::string& text);
    // The topic of a context, else topic 0, else nullptr.
    const THelpTopic* topic(uint16_t helpCtx) const;
    size_t topicCount() const { return topics_.size(); }
    bool hasContext(uint16_t helpCtx) const { return byContext_.count(helpCtx) != 0; }

private:
    std::vector<THelpTopic> topics_;
    std::map<uint16_t, size_t> byContext_;
};

class THelpWindow : public TWindow {
public:
    THelpWindow(const THelpFile& file, uint16_t helpCtx);
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
};
