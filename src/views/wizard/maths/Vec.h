#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class Mat;

// A vector of doubles. Indices are 1-based (1 to dimension()); operations that
// need matching dimensions throw MathError with the library's fixed messages.
class Vec {
  public:
    Vec() = default;
    // The vector takes the list over (it is moved in, not copied).
    explicit Vec(std::vector<double> elements) : elements_(std::move(elements)) {}
    Vec(std::initializer_list<double> elements) : elements_(elements) {}

    const std::vector<double>& data() const { return elements_; }
    int dimension() const { return static_cast<int>(elements_.size()); }

    // Elements 1 to 4 by name; "beyond index." when the vector is shorter.
    double x() const { return getElement(1); }
    double y() const { return getElement(2); }
    double z() const { return getElement(3); }
    double w() const { return getElement(4); }
    void setX(double v) { setElement(1, v); }
    void setY(double v) { setElement(2, v); }
    void setZ(double v) { setElement(3, v); }
    void setW(double v) { setElement(4, v); }

    // Element i (1-based); "beyond index." for i below 1 or above dimension().
    double getElement(int i) const;
    void setElement(int i, double v);

    void addDimension(double v = 0) { elements_.push_back(v); }
    // Removes the last element; false when there is none.
    bool removeDimension();

    // Element-wise; "Different dimensions" when the dimensions differ.
    Vec add(const Vec& v) const;
    Vec minus(const Vec& v) const;
    // "The two rectors should have the same dimension." when they differ.
    double dot(const Vec& v) const;
    Vec time(double k) const;
    // Euclidean length.
    double mole() const;
    // The unit vector in this direction; a zero vector stays a zero vector
    // (it has no direction to keep).
    Vec standadize() const;
    // Cosine of the angle between the two vectors.
    double angle(const Vec& v) const;
    // Scalar projection onto v: the dot product with v's unit vector.
    double dropShadow(const Vec& v) const;
    // Length of the difference.
    double distance(const Vec& v) const;
    // The cross product; "Only dimension 3 can be done." unless both are 3-D.
    Vec cross(const Vec& v) const;
    // m times this vector taken as a column; fails as Mat::time does.
    Vec transformOld(const Mat& m) const;
    // For every i from 1 to dimension(): x·m(i,1) + y·m(i,2) + z·m(i,3) +
    // w·m(i,4). Meant for a 4-element vector and a matrix of at least four
    // rows and columns; elements outside the matrix read as +infinity.
    Vec transform(const Mat& m) const;

    // The elements joined by the separator, each in its shortest exact form.
    std::string toString(const std::string& separator = ",") const;
    void reset() { elements_.clear(); }

  private:
    void requireSameDimension(const Vec& v, const char* message) const;

    std::vector<double> elements_;
};
