#pragma once
// Stands in for AdPlug's emulated chip in the page's music service: the
// song player's chip (sound/FmChip.cpp, compiled unchanged against this
// header) hands its register writes and sample requests to the page's own
// FM chip emulation, which lives in JavaScript beside this module.

class Copl {
 public:
  virtual ~Copl() = default;
  virtual void write(int reg, int val) = 0;
  virtual void init() = 0;
  virtual void update(short* buf, int samples) = 0;
};

class CEmuopl : public Copl {
 public:
  CEmuopl(int rate, bool bit16, bool stereo);
  void write(int reg, int val) override;
  void init() override;
  void update(short* buf, int samples) override;
};
