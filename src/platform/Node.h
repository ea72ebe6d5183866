#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Blend.h"
#include "platform/ColorTransform.h"
#include "platform/EventDispatcher.h"
#include "platform/Filter.h"
#include "platform/Graphics.h"
#include "platform/KeptComposite.h"
#include "platform/LayerImageCache.h"
#include "platform/MaskCoverage.h"
#include "platform/Matrix.h"

class QPainter;

namespace platform {

class DisplayHost;
class Node;
using NodePtr = std::shared_ptr<Node>;

// A node of the display tree: a container with ordered children (drawn in
// order, later ones on top), its own vector drawing (graphics(), drawn below
// the children), a transform, and compositing state.
//
// Coordinate spaces:
// - local (node) space: the node's own coordinates; graphics() draws in it;
// - parent space: matrix() maps local to parent; x/y/scale/rotation describe it;
// - stage (global) space: the space the root of the tree is placed in. On a
//   DisplayHost the stage space is the host widget's coordinates (logical pixels).
//
// Children are owned by shared_ptr; parent() is a plain back pointer. A node
// must itself be owned by a shared_ptr (make it with std::make_shared) before
// it is added to a parent.
//
// Pointer events (PointerEvent.h) bubble from the node hit up through its
// ancestors; above the root they go on to the DisplayHost widget and the
// widget chain.
class Node : public EventDispatcher, public std::enable_shared_from_this<Node> {
  public:
    Node();
    ~Node() override;

    // How many nodes exist in the process right now, on a display or not: a
    // cheap check that screens leave none behind.
    static long liveCount();

    // --- children ---
    // Adding a node that has a parent first removes it from that parent.
    // Adding a node to itself or to one of its own descendants is refused.
    void addChild(NodePtr child);
    // `index` is clamped to 0..numChildren().
    void addChildAt(NodePtr child, int index);
    void removeChild(const NodePtr& child);
    void removeChild(Node* child);
    void removeChildAt(int index);
    void removeChildren();
    int numChildren() const { return static_cast<int>(children_.size()); }
    NodePtr childAt(int index) const;
    int childIndex(const Node* child) const;  // -1 when not a child
    const std::vector<NodePtr>& children() const { return children_; }
    // True for this node itself and every descendant.
    bool contains(const Node* node) const;
    Node* parent() const { return parent_; }
    // The top of this node's tree (itself when it has no parent).
    Node* root();
    // The host showing this node's tree, or nullptr when it is not on a display.
    DisplayHost* displayHost();

    // --- transform (parent space) ---
    double x() const { return m_.tx; }
    double y() const { return m_.ty; }
    void setX(double x);
    void setY(double y);
    void setPosition(double x, double y);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double s);
    void setScaleY(double s);
    void setScale(double s) { setScale(s, s); }
    void setScale(double sx, double sy);
    // Degrees, +x turning towards +y.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    // The whole map from local to parent space. Setting it updates x, y,
    // scaleX, scaleY and rotation to describe it (skew is kept in the matrix).
    const Matrix& matrix() const { return m_; }
    void setMatrix(const Matrix& m);

    // Local → stage, through every ancestor.
    Matrix globalMatrix() const;
    QPointF localToParent(QPointF p) const { return m_.map(p); }
    QPointF parentToLocal(QPointF p) const { return m_.inverted().map(p); }
    QPointF localToGlobal(QPointF p) const { return globalMatrix().map(p); }
    QPointF globalToLocal(QPointF p) const { return globalMatrix().inverted().map(p); }
    // Maps a point of this node's space into `other`'s (nullptr = stage).
    QPointF mapTo(const Node* other, QPointF p) const;

    // --- appearance ---
    // Opacity 0..1, applied to the node and its children as one group.
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode);
    // The program used while blendMode() is Custom (without one, Custom draws normally).
    const BlendProgram& blendProgram() const { return blendProgram_; }
    void setBlendProgram(BlendProgram program);
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct);
    const FilterList& filters() const { return filters_; }
    void setFilters(FilterList filters);
    // Another node whose shape (coverage, taken in stage space) limits where
    // this node shows. The mask node is not drawn itself; it may sit anywhere,
    // in this tree or outside it, with any transform. nullptr removes it.
    void setMask(NodePtr mask);
    const NodePtr& mask() const { return mask_; }
    // True while this node is the mask of some node.
    bool isMask() const { return maskUsers_ > 0; }
    // Keeps the drawing of this node's children between frames (a photo and
    // the make-up on it, under a pan or a zoom): device-pixel tiles shifted
    // while the node moves by whole device pixels, brought up to date only
    // where something changed, and a stand-in at the node's own resolution
    // drawn transformed while the scale changes, until the display settles.
    // The node is drawn as an opaque picture on the display's background
    // colour, so it must be the lowest thing drawn where it lies, on the
    // display's own surface (inside an ancestor's layer it draws as usual).
    // The node's own drawing and effects are not kept; a mask used by the
    // children must live inside the node, where its changes are seen.
    void setKeepsComposite(bool keep);
    bool keepsComposite() const { return keptComposite_ != nullptr; }
    // Keeps this subtree out of an ancestor's kept composite: it is drawn
    // every frame, over everything the ancestor keeps (controls that follow
    // the finger or change size with the zoom, such as dots), so that its
    // changes draw nothing else again. Only while no node between it and
    // that ancestor has effects of its own; otherwise it is kept as usual.
    void setKeptApart(bool apart);
    bool keptApart() const { return keptApart_; }
    // A mask, filters, a colour transform, a blend mode or group opacity.
    bool hasOwnEffects() const;

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    // --- size ---
    // Bounds of the drawn content of this node and its descendants in
    // `space`'s coordinates (nullptr = stage; this = local). Invisible
    // children are left out; filters are not counted. Empty when nothing is drawn.
    QRectF bounds(const Node* space) const;
    // Width and height of the content as laid out in the parent (bounds in parent space).
    double width() const;
    double height() const;

    // --- input ---
    // Whether this node can be the target of pointer events.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool e) { mouseEnabled_ = e; }
    // Whether the children can be targets; when false, a hit on a child makes
    // this node the target.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool e) { mouseChildren_ = e; }
    // Whether the stage point lies on drawn content of this node or its
    // descendants (fills of alpha 0 count), within its mask if it has one.
    bool hitTestPoint(QPointF stagePoint) const;
    // The node that a press at the stage point reaches, searching this
    // subtree top-down, or nullptr.
    Node* findTarget(QPointF stagePoint);

    // Makes this node follow the pointer on its DisplayHost, keeping the
    // offset between pointer and position at the moment of the call; with
    // `bounds` (parent space) its position is held inside that rectangle.
    // Only one node drags at a time per host. Does nothing off the display.
    void startDrag(std::optional<QRectF> bounds = std::nullopt);
    void stopDrag();
    bool isDragging();

    // Bubbling goes to the parent node; above the root, to the host widget.
    EventDispatcher* parentDispatcher() const override;

    // --- used by the engine ---
    // Draws this node's own content (not its children) in local space.
    virtual void paintContent(QPainter& painter, bool coverageOnly, bool smoothAll) const;
    // Bounds of this node's own content in local space.
    virtual QRectF contentBounds() const;
    // Whether the local point lies on this node's own content.
    virtual bool hitContent(QPointF local, double pixelSize) const;
    // Number of separately painted items of the own content (for opacity grouping).
    virtual int contentItemCount() const;
    // Marks this node as changed and the display as needing a redraw. Call it
    // after changing, in place, the pixels of a bitmap this node shows.
    void invalidate();
    // Replaces this node's drawing by running `draw` on graphics(), and tells
    // the display that only `localAreas` (local space) changed: the next
    // repaint covers those areas instead of all the node covers. For a
    // drawing redrawn in full but known to differ only there (a mesh of
    // which only some triangles moved: the areas must cover where they lay
    // and where they lie now). Any other change to the node before the
    // repaint (its transform, its effects, a plain graphics() change)
    // repaints it whole as usual.
    void redrawWithin(const std::function<void(Graphics&)>& draw,
                      const std::vector<QRectF>& localAreas);
    // Replaces this node's drawing by running `draw` on graphics() and
    // repaints only where the new drawing differs from the old one, when it
    // is the old one with points moved (an outline through dragged dots):
    // points that moved by less than `snapDevicePixels` on the display keep
    // their drawn place, so an outline whose far parts creep by a hair is
    // not repainted there. Anything else (other items or styles, a node off
    // the display) repaints the node whole.
    void redrawMoved(const std::function<void(Graphics&)>& draw,
                     double snapDevicePixels = kSnapDevicePixels);
    static constexpr double kSnapDevicePixels = 1.0 / 50;
    // Set by DisplayHost on its root node.
    void setHost(DisplayHost* host) { host_ = host; }
    // The latest change to this node or any of its descendants: a number
    // that grows with every change to any node, so that a drawing of the
    // subtree kept with it is known to be current while it stays the same.
    uint64_t subtreeRevision() const;
    // This node's mask coverage as the renderer last drew it.
    MaskCoverage& maskCoverage() const { return maskCoverage_; }
    // The image this node was last drawn into, when it has effects of its own.
    LayerImageCache& layerCache() const { return layerCache_; }
    // What setKeepsComposite keeps, or nullptr.
    KeptComposite* keptComposite() const { return keptComposite_.get(); }
    // The latest change to any child's subtree or to the list of children:
    // what decides whether kept drawings of the children are current (the
    // node's own transform does not count).
    uint64_t childrenRevision() const;

  private:
    // The latest change in this subtree that can show in an ancestor's kept
    // composite (`apartHonoured`: no node with effects lies in between).
    uint64_t shownRevision(bool apartHonoured) const;
    friend class RedrawTracker;
    friend class RedrawWalk;
    void rebuildMatrix();
    void detachFromParent();
    void markChangedWithin(const std::vector<QRectF>& localAreas);

    Node* parent_ = nullptr;
    std::vector<NodePtr> children_;
    Matrix m_;
    double scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool mouseChildren_ = true;
    BlendMode blendMode_ = BlendMode::Normal;
    BlendProgram blendProgram_;
    ColorTransform colorTransform_;
    FilterList filters_;
    NodePtr mask_;
    int maskUsers_ = 0;
    Graphics graphics_;
    DisplayHost* host_ = nullptr;
    // Redraw bookkeeping (RedrawTracker): changed since the last frame, and
    // the device rectangle the node's subtree covered in that frame.
    bool changed_ = true;
    // Changed only within damage_ (local space) since the last frame.
    bool changedWithin_ = false;
    std::vector<QRectF> damage_;
    QRect paintedRect_;
    uint64_t revision_;
    mutable MaskCoverage maskCoverage_;
    mutable LayerImageCache layerCache_;
    uint64_t childListRevision_ = 0;
    bool keptApart_ = false;
    std::unique_ptr<KeptComposite> keptComposite_;
};

}  // namespace platform
