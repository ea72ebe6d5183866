/*
 * Keeps a tree of drawable nodes: who owns whom, how each lies in its parent, how it looks, what a
 * point hits and what has to be drawn again. Parents own children through NodePtr while a child
 * points back with a bare pointer, so the list and that pointer are changed together. Changes end
 * in invalidate() or markChangedWithin(), which take the next number of one shared counter and ask
 * the host found at the root for a redraw. The revision queries walk down the tree for the highest
 * number, which tells a cache whether what it kept is still current.
 */
#include "platform/Node.h"

#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "platform/DisplayHost.h"
#include "platform/Log.h"
#include "platform/RectUnion.h"

namespace platform {

namespace {
// Callers pass the present value as the fallback, so setX(NaN) leaves the node where it was.
double finiteOr(double v, double fallback) {
    if (std::isfinite(v)) return v;
    qCWarning(lcVanelle) << "Node: non-finite value dropped:" << v;
    return fallback;
}

// Every change to any node takes the next number.
std::atomic<uint64_t> lastRevision{0};

std::atomic<long> liveNodes{0};

}  // namespace

Node::Node() : revision_(++lastRevision) {
    graphics_.setChangeCallback([this] { invalidate(); });
    liveNodes.fetch_add(1, std::memory_order_relaxed);
}

// Children may outlive this node through other references, so their bare parent pointers are
// cleared here.
Node::~Node() {
    liveNodes.fetch_sub(1, std::memory_order_relaxed);
    for (const NodePtr& c : children_) c->parent_ = nullptr;
    if (mask_) --mask_->maskUsers_;
}

long Node::liveCount() {
    return liveNodes.load(std::memory_order_relaxed);
}

// --- children ---

void Node::detachFromParent() {
    if (!parent_) return;
    // Held in a local because `this` may be destroyed by the erase below, while the parent still
    // has to be invalidated.
    Node* p = parent_;
    auto& siblings = p->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const NodePtr& c) { return c.get() == this; });
    parent_ = nullptr;
    p->childListRevision_ = ++lastRevision;
    if (it != siblings.end()) siblings.erase(it);  // may drop the last owner: touch nothing after
    p->invalidate();
}

void Node::addChild(NodePtr child) {
    if (!child) {
        qCWarning(lcVanelle) << "Node: null child not added";
        return;
    }
    // Appending a child that is already ours moves it to the top.
    const int end = child->parent_ == this ? numChildren() - 1 : numChildren();
    // With children A, B, C, adding A again gives end = 2: once A is detached the list is B, C,
    // and A goes in after C.
    addChildAt(std::move(child), end);
}

void Node::addChildAt(NodePtr child, int index) {
    if (!child || child.get() == this || child->contains(this)) {
        // Adding the node itself or an ancestor would make a cycle.
        qCWarning(lcVanelle) << "Node: child not added: null, the node itself or an ancestor";
        return;
    }
    const NodePtr keep = child;  // the old parent may hold the only other reference
    keep->detachFromParent();
    // Clamped after the detach, since a move within the same parent has just shortened the list:
    // in a list of three, index 3 becomes 2.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, keep);
    keep->parent_ = this;
    childListRevision_ = ++lastRevision;
    invalidate();
}

void Node::removeChild(const NodePtr& child) {
    removeChild(child.get());
}

void Node::removeChild(Node* child) {
    if (child && child->parent_ == this) child->detachFromParent();
}

void Node::removeChildAt(int index) {
    if (index >= 0 && index < numChildren()) children_[index]->detachFromParent();
}

void Node::removeChildren() {
    std::vector<NodePtr> old;
    // Emptying the list first means that children released when `old` goes out of scope are
    // destroyed after this node is consistent again.
    old.swap(children_);
    for (const NodePtr& c : old) c->parent_ = nullptr;
    childListRevision_ = ++lastRevision;
    invalidate();
}

NodePtr Node::childAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

int Node::childIndex(const Node* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

// Climbs from `node` to the root, so the cost is its depth, not the size of this subtree. A node
// contains itself; null is contained by nothing.
bool Node::contains(const Node* node) const {
    for (const Node* n = node; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// Only the root's host_ is read, so a tree that is not attached to a display gives null.
DisplayHost* Node::displayHost() {
    return root()->host_;
}

// --- transform ---

void Node::rebuildMatrix() {
    // Scale applies first, then rotation; tx and ty are left alone. With scaleX 2 and 90 degrees,
    // a is 0 and b is 2 (but for rounding), so (1, 0) goes to (0, 2).
    const double r = rotation_ * std::numbers::pi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    m_.a = scaleX_ * cs;
    m_.b = scaleX_ * sn;
    m_.c = -scaleY_ * sn;
    m_.d = scaleY_ * cs;
    invalidate();
}

void Node::setX(double x) {
    m_.tx = finiteOr(x, m_.tx);
    invalidate();
}

void Node::setY(double y) {
    m_.ty = finiteOr(y, m_.ty);
    invalidate();
}

void Node::setPosition(double x, double y) {
    m_.tx = finiteOr(x, m_.tx);
    m_.ty = finiteOr(y, m_.ty);
    invalidate();
}

void Node::setScaleX(double s) {
    scaleX_ = finiteOr(s, scaleX_);
    rebuildMatrix();
}

void Node::setScaleY(double s) {
    scaleY_ = finiteOr(s, scaleY_);
    rebuildMatrix();
}

void Node::setScale(double sx, double sy) {
    scaleX_ = finiteOr(sx, scaleX_);
    scaleY_ = finiteOr(sy, scaleY_);
    rebuildMatrix();
}

void Node::setRotation(double degrees) {
    if (!std::isfinite(degrees)) {
        qCWarning(lcVanelle) << "Node: non-finite rotation dropped:" << degrees;
        return;
    }
    // Folds the angle into -180 to 180, so 270 is stored as -90.
    rotation_ = std::remainder(degrees, 360.0);
    rebuildMatrix();
}

void Node::setMatrix(const Matrix& m) {
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) ||
        !std::isfinite(m.tx) || !std::isfinite(m.ty)) {
        qCWarning(lcVanelle) << "Node: non-finite matrix dropped";
        return;
    }
    m_ = m;
    // Scale and rotation are read back so that later setters can rebuild from them. A mirror is
    // put into scaleY_ whatever axis it came from: a = -1, d = 1 gives scaleX 1, scaleY -1 and
    // rotation 180, which rebuilds to the same matrix.
    scaleX_ = std::hypot(m.a, m.b);
    scaleY_ = std::hypot(m.c, m.d);
    if (m.determinant() < 0) scaleY_ = -scaleY_;
    rotation_ = scaleX_ != 0 ? std::atan2(m.b, m.a) * 180.0 / std::numbers::pi : 0.0;
    invalidate();
}

Matrix Node::globalMatrix() const {
    Matrix g = m_;
    // concat applies the left map first, so the product must grow from the node outwards to the
    // root.
    for (const Node* p = parent_; p; p = p->parent_) g = g.concat(p->m_);
    return g;
}

QPointF Node::mapTo(const Node* other, QPointF p) const {
    const QPointF stage = localToGlobal(p);
    return other ? other->globalToLocal(stage) : stage;
}

// --- appearance ---

void Node::setAlpha(double a) {
    alpha_ = std::clamp(finiteOr(a, alpha_), 0.0, 1.0);
    invalidate();
}

void Node::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    invalidate();
}

void Node::setBlendMode(BlendMode mode) {
    blendMode_ = mode;
    invalidate();
}

void Node::setBlendProgram(BlendProgram program) {
    blendProgram_ = std::move(program);
    invalidate();
}

void Node::setColorTransform(const ColorTransform& ct) {
    colorTransform_ = ct;
    invalidate();
}

void Node::setFilters(FilterList filters) {
    filters_ = std::move(filters);
    invalidate();
}

void Node::setMask(NodePtr mask) {
    if (mask.get() == this) {  // a node cannot clip itself
        qCWarning(lcVanelle) << "Node: a node cannot be its own mask";
        return;
    }
    // The old mask and the new one are invalidated too, because drawing and hit tests treat a node
    // differently while it serves as a mask. The count lets several nodes share one mask.
    if (mask_) {
        --mask_->maskUsers_;
        mask_->invalidate();
    }
    mask_ = std::move(mask);
    if (mask_) {
        ++mask_->maskUsers_;
        mask_->invalidate();
    }
    invalidate();
}

// --- size ---

namespace {
// `toSpace` maps the local space of `n` into the space the result is wanted in. The visibility of
// `n` itself is not tested, so a hidden node can still be measured.
void collectBounds(const Node& n, const Matrix& toSpace, RectUnion& acc) {
    const QRectF own = n.contentBounds();
    // Content whose box has no size still counts by its position when it has items; a node with no
    // items and a null box adds nothing.
    if (!own.isNull() || n.contentItemCount() > 0) acc.add(toSpace.mapRect(own));
    for (const NodePtr& c : n.children()) {
        if (!c->visible() || c->isMask()) continue;
        collectBounds(*c, c->matrix().concat(toSpace), acc);
    }
}
}  // namespace

QRectF Node::bounds(const Node* space) const {
    Matrix toSpace;
    // The node's own space needs no map, null means stage coordinates, and another node is reached
    // through the stage by its inverse.
    if (space != this) {
        const Matrix g = globalMatrix();
        toSpace = space ? g.concat(space->globalMatrix().inverted()) : g;
    }
    RectUnion acc;
    collectBounds(*this, toSpace, acc);
    return acc.rect();
}

namespace {
// Measured in the parent's coordinates, so the node's own scale and turn count: content 10 by 20
// turned by 90 degrees is 20 wide.
QRectF boundsInParent(const Node& n) {
    RectUnion acc;
    collectBounds(n, n.matrix(), acc);
    return acc.rect();
}
}  // namespace

double Node::width() const {
    return boundsInParent(*this).width();
}
double Node::height() const {
    return boundsInParent(*this).height();
}

// --- input ---

namespace {

// Whether the stage point lies on the drawn content of `n` (global matrix g)
// or its descendants. With `asMask` the node is tested as a mask: its own
// visibility and mask role do not matter, only its shape.
bool shapeHit(const Node& n, QPointF stage, const Matrix& g, bool asMask);

// The mask is placed by its own global matrix, not by that of `n`, as it may sit elsewhere in the
// tree.
bool insideMask(const Node& n, QPointF stage) {
    const NodePtr& m = n.mask();
    return !m || shapeHit(*m, stage, m->globalMatrix(), true);
}

bool ownContentHit(const Node& n, QPointF stage, const Matrix& g) {
    if (n.contentItemCount() == 0) return false;
    const Matrix inv = g.inverted();
    // One stage pixel in local units, taken from the larger scale: at scale 4 it is 0.25. A node
    // scaled to 0 gets 1 instead of a division by zero.
    const double scale = std::max(g.scaleXLength(), g.scaleYLength());
    const double pixel = scale > 0 ? 1.0 / scale : 1.0;
    return n.hitContent(inv.map(stage), pixel);
}

bool shapeHit(const Node& n, QPointF stage, const Matrix& g, bool asMask) {
    if (!asMask && (!n.visible() || n.isMask())) return false;
    if (!insideMask(n, stage)) return false;
    for (const NodePtr& c : n.children()) {
        if (shapeHit(*c, stage, c->matrix().concat(g), false)) return true;
    }
    return ownContentHit(n, stage, g);
}

// Searches from the top down: children before the node's own content, and the last child first,
// since it lies uppermost. Null lets the caller go on to the sibling beneath.
Node* findTargetIn(Node& n, QPointF stage, const Matrix& g) {
    if (!n.visible() || n.isMask()) return nullptr;
    if (!insideMask(n, stage)) return nullptr;
    const auto& kids = n.children();
    if (n.mouseChildren()) {
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const NodePtr keep = *it;
            if (Node* t = findTargetIn(*keep, stage, keep->matrix().concat(g))) return t;
        }
    } else if (n.mouseEnabled()) {
        // With mouseChildren off, the children still give the node its shape, but a hit on one of
        // them is reported as this node.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (shapeHit(**it, stage, (*it)->matrix().concat(g), false)) return &n;
        }
    }
    if (n.mouseEnabled() && ownContentHit(n, stage, g)) return &n;
    return nullptr;
}

}  // namespace

bool Node::hitTestPoint(QPointF stagePoint) const {
    return shapeHit(*this, stagePoint, globalMatrix(), false);
}

Node* Node::findTarget(QPointF stagePoint) {
    return findTargetIn(*this, stagePoint, globalMatrix());
}

void Node::startDrag(std::optional<QRectF> bounds) {
    if (DisplayHost* h = displayHost()) h->beginDrag(this, bounds);
}

void Node::stopDrag() {
    if (DisplayHost* h = displayHost()) h->endDrag(this);
}

bool Node::isDragging() {
    DisplayHost* h = displayHost();
    return h && h->draggedNode() == this;
}

// An event climbs from parent to parent and, at the root, goes on to the host, if there is one.
EventDispatcher* Node::parentDispatcher() const {
    if (parent_) return parent_;
    return host_;
}

// --- content ---

void Node::paintContent(QPainter& painter, bool coverageOnly, bool smoothAll) const {
    graphics_.paint(painter, coverageOnly, smoothAll);
}

QRectF Node::contentBounds() const {
    return graphics_.bounds();
}

bool Node::hitContent(QPointF local, double pixelSize) const {
    return graphics_.hitTest(local, pixelSize);
}

int Node::contentItemCount() const {
    return graphics_.itemCount();
}

// The node's own revision_ is left out, so moving or fading it does not by itself make its kept
// children stale. Removing a child could lower the maximum, which is why the list has a revision
// of its own.
uint64_t Node::childrenRevision() const {
    uint64_t r = childListRevision_;
    const bool apartHonoured = !hasOwnEffects();
    for (const NodePtr& c : children_) r = std::max(r, c->shownRevision(apartHonoured));
    return r;
}

uint64_t Node::shownRevision(bool apartHonoured) const {
    // Drawn over the kept composite, not in it.
    if (keptApart_ && apartHonoured) return 0;
    uint64_t r = std::max(revision_, childListRevision_);
    // A hidden node's own change counts (it may just have been hidden), its
    // children's do not: dots resized for a zoom while hidden draw nothing.
    // A mask's shape counts whatever its visibility.
    if (!visible_ && !isMask()) return r;
    // Once a node on the way down has effects of its own, the kept-apart nodes below it count like
    // the others.
    const bool honoured = apartHonoured && !hasOwnEffects();
    for (const NodePtr& c : children_) r = std::max(r, c->shownRevision(honoured));
    return r;
}

bool Node::hasOwnEffects() const {
    return mask_ || !filters_.empty() || !colorTransform_.isIdentity() ||
           blendMode_ != BlendMode::Normal || alpha_ < 1;
}

void Node::setKeptApart(bool apart) {
    if (apart == keptApart_) return;
    keptApart_ = apart;
    // What a kept composite holds changes either way: in it, or out of it.
    if (parent_) parent_->childListRevision_ = ++lastRevision;
    invalidate();
}

void Node::setKeepsComposite(bool keep) {
    // Asking for the present state must not replace the composite, as that would throw away its
    // tiles.
    if (keep == keepsComposite()) return;
    keptComposite_ = keep ? std::make_unique<KeptComposite>() : nullptr;
    invalidate();
}

// Unlike shownRevision(), this counts hidden descendants in full. Adding or removing a child also
// raises revision_ through invalidate(), so the list's revision need not be read.
uint64_t Node::subtreeRevision() const {
    uint64_t r = revision_;
    for (const NodePtr& c : children_) r = std::max(r, c->subtreeRevision());
    return r;
}

void Node::redrawWithin(const std::function<void(Graphics&)>& draw,
                        const std::vector<QRectF>& localAreas) {
    // Read before drawing: a whole-node change still pending must not be narrowed to `localAreas`
    // below.
    const bool wholeAlready = changed_ && !changedWithin_;
    // The drawing's own change report would mark the whole node.
    graphics_.setChangeCallback(nullptr);
    draw(graphics_);
    graphics_.setChangeCallback([this] { invalidate(); });
    if (wholeAlready || isMask()) {
        invalidate();
        return;
    }
    markChangedWithin(localAreas);
}

// Areas pile up until the damage is cleared, so several partial changes in one frame add up.
// Callers must first rule out a pending whole-node change, because changedWithin_ is set here
// without a check.
void Node::markChangedWithin(const std::vector<QRectF>& localAreas) {
    changed_ = true;
    changedWithin_ = true;
    damage_.insert(damage_.end(), localAreas.begin(), localAreas.end());
    revision_ = ++lastRevision;
    Node* r = this;
    while (r->parent_) r = r->parent_;
    if (r->host_) r->host_->requestRedraw();
}

void Node::redrawMoved(const std::function<void(Graphics&)>& draw, double snapDevicePixels) {
    const bool wholeAlready = changed_ && !changedWithin_;
    // The recording is taken before `draw` replaces it, so that old and new outlines can be
    // compared.
    const auto before = graphics_.recorded();
    graphics_.setChangeCallback(nullptr);
    draw(graphics_);
    graphics_.setChangeCallback([this] { invalidate(); });
    DisplayHost* host = displayHost();
    const Matrix g = globalMatrix();
    // The root of the determinant is the mean scale: 2 by 8 gives 4. At a pixel ratio of 2 that is
    // 8 device pixels per local unit, so a 48-pixel run is 6 units long. Without a host the result
    // is 0, and the whole node is marked below.
    const double devicePerLocal =
        std::sqrt(std::abs(g.a * g.d - g.b * g.c)) * (host ? host->devicePixelRatioF() : 0.0);
    // A run of changed segments is cut at about this many device pixels, so
    // that a long outline moved at one end repaints a band along it rather
    // than its whole box.
    constexpr double kRunDevicePixels = 48;
    std::vector<QRectF> areas;
    if (wholeAlready || isMask() || !(devicePerLocal > 0) || !std::isfinite(devicePerLocal) ||
        !graphics_.settleAgainst(*before, snapDevicePixels / devicePerLocal,
                                 kRunDevicePixels / devicePerLocal, areas)) {
        invalidate();
        return;
    }
    // With no areas to repaint, neither a new revision is taken nor a frame asked for, so kept
    // images stay current.
    if (!areas.empty()) markChangedWithin(areas);
}

// Marks the whole node, which overrides partial areas gathered so far. Ancestors are not stamped;
// they find the new number when their revision queries walk down. In a tree without a host the
// change is only recorded.
void Node::invalidate() {
    changedWithin_ = false;
    damage_.clear();
    changed_ = true;
    revision_ = ++lastRevision;
    Node* r = this;
    while (r->parent_) r = r->parent_;
    if (r->host_) r->host_->requestRedraw();
}

}  // namespace platform
