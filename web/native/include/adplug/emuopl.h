#pragma once
// Stands in for AdPlug's emulated chip in fmtrace: the song player's chip
// (sound/FmChip.cpp, compiled unchanged against this header) then writes
// its register stream down instead of sounding it. Only the calls the
// chip makes are here.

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
