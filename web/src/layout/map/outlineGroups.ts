// The flights' outlines on the ground, a group of flights to a primitive. A primitive's outlines cost
// the map about a millisecond each in the frame that finishes it, so groups are small and are made
// one at a time: a frame finishes at most one group. A group whose outlines change is made again;
// the primitive it replaces goes once the new one is finished, so the outlines never blink.
export const OUTLINES_PER_GROUP = 10;

/* eslint-disable @typescript-eslint/no-explicit-any */
type AnyPrimitive = any;

export interface Outline {
  ring: [number, number][];
  colour: string;
}

// Where the primitives go (a Cesium primitive collection).
export interface PrimitiveCollectionLike {
  add(primitive: AnyPrimitive): AnyPrimitive;
  remove(primitive: AnyPrimitive): boolean;
  contains(primitive: AnyPrimitive): boolean;
}

interface Group {
  outlines: Map<string, Outline>;
  filled: number; // outlines ever put in it
  primitive: AnyPrimitive;
  stale: boolean;
}

export class OutlineGroups {
  private readonly groups = new Set<Group>();
  private readonly groupOf = new Map<string, Group>();
  private filling: Group | null = null;
  private making: { primitive: AnyPrimitive; previous: AnyPrimitive } | null = null;
  private stepping = false;
  private withFilling = true;

  // `make` builds a group's primitive; `eachFrame` runs a step in each frame the map draws until it
  // answers false.
  constructor(
    private readonly collection: PrimitiveCollectionLike,
    private readonly make: (outlines: Outline[]) => AnyPrimitive,
    private readonly eachFrame: (step: () => boolean) => void,
    private readonly requestRender: () => void,
  ) {}

  // A flight's outline: a new one goes to the group being filled, a changed one stays in its group.
  put(id: string, outline: Outline): void {
    const own = this.groupOf.get(id);
    if (own) {
      own.outlines.set(id, outline);
      own.stale = true;
      return;
    }
    if (!this.filling || this.filling.filled >= OUTLINES_PER_GROUP) {
      this.filling = { outlines: new Map(), filled: 0, primitive: null, stale: false };
      this.groups.add(this.filling);
    }
    this.filling.outlines.set(id, outline);
    this.filling.filled++;
    this.filling.stale = true;
    this.groupOf.set(id, this.filling);
  }

  remove(id: string): void {
    const group = this.groupOf.get(id);
    if (!group) return;
    this.groupOf.delete(id);
    group.outlines.delete(id);
    group.stale = true;
  }

  get size(): number {
    return this.groupOf.size;
  }

  // Makes the changed groups again, in the frames that follow; while outlines are still being put,
  // the group being filled waits until it is full (`withFilling` false), so it is made once.
  flush(withFilling = true): void {
    this.withFilling = withFilling;
    if (this.stepping) return;
    this.stepping = true;
    this.eachFrame(() => (this.stepping = this.step()));
  }

  private step(): boolean {
    if (this.making) {
      const { primitive, previous } = this.making;
      if (this.collection.contains(primitive) && !primitive.ready) return true;
      if (previous && this.collection.contains(previous)) this.collection.remove(previous);
      this.making = null;
      this.requestRender();
    }
    const group = [...this.groups].find((g) => g.stale && (g !== this.filling || this.withFilling || g.filled >= OUTLINES_PER_GROUP));
    if (!group) return false;
    group.stale = false;
    const previous = group.primitive;
    this.requestRender();
    if (group.outlines.size === 0) {
      if (previous) this.collection.remove(previous);
      group.primitive = null;
      if (group !== this.filling) this.groups.delete(group);
      return true;
    }
    group.primitive = this.collection.add(this.make([...group.outlines.values()]));
    this.making = { primitive: group.primitive, previous };
    return true;
  }
}
