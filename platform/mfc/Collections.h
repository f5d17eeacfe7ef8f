// CArray and CList: the two collection templates the system's code uses.
#pragma once
#include "win32/WinTypes.h"

#include <algorithm>
#include <vector>

// Wraps a std::vector as CArray and an owned chain of nodes as CList, with signed INT_PTR sizes
// and indexes. CArray's GetAt, ElementAt, SetAt and operator[] go through vector::at, so a bad
// index, negative ones included, throws std::out_of_range. As with a plain vector, growing the
// array can move its elements and invalidate references and the pointer from GetData. CList
// positions are the node addresses themselves and stay good until RemoveAll or the destructor
// frees the nodes.
template <typename T, typename ARG = const T&>
class CArray {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return m_items.empty(); }
  // New elements are value-initialised, so numbers and pointers start at zero; a negative size
  // empties the array.
  void SetSize(INT_PTR n) { m_items.resize(static_cast<size_t>(std::max<INT_PTR>(n, 0))); }
  INT_PTR Add(ARG item) {
    m_items.push_back(item);
    return GetSize() - 1;
  }
  // Returns the index at which the first appended element landed.
  INT_PTR Append(const CArray& other) {
    INT_PTR at = GetSize();
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    return at;
  }
  void Copy(const CArray& other) { m_items = other.m_items; }
  const T& GetAt(INT_PTR i) const { return m_items.at(static_cast<size_t>(i)); }
  T& GetAt(INT_PTR i) { return m_items.at(static_cast<size_t>(i)); }
  T& ElementAt(INT_PTR i) { return m_items.at(static_cast<size_t>(i)); }
  void SetAt(INT_PTR i, ARG item) { m_items.at(static_cast<size_t>(i)) = item; }
  void SetAtGrow(INT_PTR i, ARG item) {
    if (i >= GetSize()) SetSize(i + 1);
    m_items[static_cast<size_t>(i)] = item;
  }
  const T& operator[](INT_PTR i) const { return GetAt(i); }
  T& operator[](INT_PTR i) { return GetAt(i); }
  void InsertAt(INT_PTR i, ARG item) { m_items.insert(m_items.begin() + std::clamp<INT_PTR>(i, 0, GetSize()), item); }
  // A range past the end is cut short: with 5 elements, RemoveAt(3, 10) removes elements 3 and 4.
  void RemoveAt(INT_PTR i, INT_PTR count = 1) {
    if (i < 0 || i >= GetSize() || count <= 0) return;
    m_items.erase(m_items.begin() + i, m_items.begin() + std::min(i + count, GetSize()));
  }
  void RemoveAll() { m_items.clear(); }
  T* GetData() { return m_items.data(); }
  const T* GetData() const { return m_items.data(); }
  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::vector<T> m_items;
};

// Positions are opaque iterators into the list, as on the original platform.
struct __POSITION;
using POSITION = __POSITION*;

// Owns its nodes through raw pointers, hence no copying: two lists would delete the same nodes.
// m_head and m_tail are both null in an empty list and both set otherwise.
template <typename T, typename ARG = const T&>
class CList {
 public:
  CList() = default;
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  ~CList() { RemoveAll(); }
  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  POSITION AddTail(ARG item) {
    Node* n = new Node{item, m_tail, nullptr};
    (m_tail ? m_tail->next : m_head) = n;
    m_tail = n;
    ++m_count;
    return Pos(n);
  }
  POSITION AddHead(ARG item) {
    Node* n = new Node{item, nullptr, m_head};
    (m_head ? m_head->prev : m_tail) = n;
    m_head = n;
    ++m_count;
    return Pos(n);
  }
  POSITION GetHeadPosition() const { return Pos(m_head); }
  POSITION GetTailPosition() const { return Pos(m_tail); }
  // Returns the value at pos and moves pos on, to null after the last node. pos must not be null
  // on entry, as n is read unchecked.
  T& GetNext(POSITION& pos) {
    Node* n = reinterpret_cast<Node*>(pos);
    pos = Pos(n->next);
    return n->value;
  }
  T& GetHead() { return m_head->value; }
  T& GetTail() { return m_tail->value; }
  T& GetAt(POSITION pos) { return reinterpret_cast<Node*>(pos)->value; }
  void RemoveAll() {
    for (Node* n = m_head; n;) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
  }

 private:
  struct Node {
    T value;
    Node* prev;
    Node* next;
  };
  static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};
