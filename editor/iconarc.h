// IconArc: a directed link of a diagram from one node to another, drawn as a polyline through its
// control points with an arrow head at the last one. It is a node itself (name, label, comment,
// metadata), but never the end of another link.
#pragma once

#include "editor/iconnode.h"

class Collection;

extern Class class_IconArc;

class IconArc : public IconNode {
  QOR_CLASS_MEMBERS(IconArc)
 public:
  IconArc();
  IconArc(std::istream& in, IconArc& where);
  IconArc(int* fd, IconArc& where);
  // Deletes the points with their collection.
  ~IconArc() override;

  const char* toLinkError(const FloatPoint& where, const Class* linkClass) override;
  const char* fromLinkError(const FloatPoint& where, const Class* linkClass) override;
  void buildGeoIcon() override;
  void buildGraphic() override;
  String& kindName(String& out) override;
  Object* getIconFieldValue(const char* category) override;

  void resetCopy() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  virtual String& toComment(String& out);
  virtual String& fromComment(String& out);
  virtual String& toId(String& out);
  virtual String& fromId(String& out);
  virtual String& title(String& out);

  IconNode* fromIcon();
  IconNode* toIcon();
  void setFromIcon(IconNode* node);
  void setToIcon(IconNode* node);
  OrderedCltn* points() const { return points_; }
  FloatPoint* pointAt(int index) const;
  FloatPoint* firstPoint() const;
  FloatPoint* lastPoint() const;
  FloatPoint& midPoint(FloatPoint& out) const;
  // The first call takes the caller's points over; later ones copy them and move the comment
  // group along with the middle point.
  void setPoints(Collection& newPoints);
  // Replaces the node's link fields by the link's own.
  void adjustMetaData();

  // The link between the same two nodes the other way along the same path, or null. Two such
  // links are drawn apart, each a little to its own right, so that both can be seen and pointed
  // at; what is stored stays the routed points.
  IconArc* twin() const;
  // The links between the same two nodes the other way, along the same path or not: whether they
  // are drawn apart changes with this link's path.
  OrderedCltn& oppositeLinks(OrderedCltn& out) const;
  // How far p lies from the polyline as drawn.
  double distanceTo(const FloatPoint& p) const;

 protected:
  // The polyline with an arrow head of that half-width and length at its last point.
  void buildGraphic(double arrowHalfWidth, double arrowLength);

 private:
  void deletePoints();
  // The link's own fields after the comment field.
  void addLinkMetaData();
  template <typename Source>
  static OrderedCltn* readOwnedPoints(Source& source);

  OrderedCltn* points_;
  String toCommentText_;
  String fromCommentText_;
  String titleText_;
};

// The category texts of the fields a link has in place of the node's link lists.
const char* FROMCOMMENT();
const char* TOCOMMENT();
const char* TITLE();
