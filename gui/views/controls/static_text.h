// A label, and the framed labels that take part in the mouse: a box whose number the language keeps, and
// the sources and sinks of drags.
#pragma once

#include "gui/views/controls/control.h"

// It is disabled, so clicks go to what lies under it.
class QZStaticText : public QZView {
public:
    QZStaticText(QZContainerView* parent, KroObject* object, QZRect bounds);

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

protected:
    void draw(GraphicsContext& context, QZRect damage) override;
    bool shouldDim() const override { return false; }
    void drawString(GraphicsContext& context, QZRect rect);

private:
    int setString(PropertyValue value);

    std::string mString;
    FontDescription mFont = standardViewFont;
    QZColor mStringColor;
    int mAlignment = -1;
};

class QZFramedText : public QZStaticText {
public:
    QZFramedText(QZContainerView* parent, KroObject* object, QZRect bounds);

private:
    void draw(GraphicsContext& context, QZRect damage) override;
    bool shouldDim() const override { return true; }

    // Answers the room for the text.
    virtual QZRect drawFrame(GraphicsContext& context, QZRect bounds) = 0;
};

class QZNumberBoxOld : public DropTarget<QZFramedText> {
public:
    QZNumberBoxOld(QZContainerView* parent, KroObject* object, QZRect bounds);

    void mouseTrack(const MouseEvent& event) override;

private:
    QZRect drawFrame(GraphicsContext& context, QZRect bounds) override;
};

class QZDragSource : public QZFramedText {
public:
    using QZFramedText::QZFramedText;

    void mouseBeginTrack(const MouseEvent& event) override { beginDrag(event.where); }

private:
    QZRect drawFrame(GraphicsContext& context, QZRect bounds) override;
};

class QZDragSink : public DropTarget<QZFramedText> {
public:
    using DropTarget::DropTarget;

protected:
    QZRect drawFrame(GraphicsContext& context, QZRect bounds) override;
};

class QZDragBoth : public QZDragSink {
public:
    using QZDragSink::QZDragSink;

    void mouseBeginTrack(const MouseEvent& event) override { beginDrag(event.where); }

private:
    QZRect drawFrame(GraphicsContext& context, QZRect bounds) override;
};
