[Common]
Name=Cooke triplet
MonochromeSystem=1
LambdaW=0.5875618
Lambda=0.5875618
Weight=1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=0
Difrac=1
Discrete=0.00205666724064161
ShowRecommendation=1
Nd=64
Unit=0
AlfaM=0,5,10;
Nray=21; DrawAllRays=0
Nsurf=9
TurnSystem=0

ObjectFinite=0
ImageFinite=1

AutoSetPupilParameters=1
Naper=6; Dentr=29.2055967043651

[Surfaces]
{ R=0; Glass="1.000000 "; Dx=20; DextY=60; }
{ R=37.4; Glass="1.612720 "; Dx=5.9; DextY=29.4; }
{ R=-341.48; Glass="1.000000 "; Dx=12.93; DextY=29.4; }
{ R=-42.65; Glass="1.647690 "; Dx=2.5; DextY=21.6; }
{ R=36.4; Glass="1.000000 "; Dx=2; DextY=21.6; }
{ R=0; Glass="1.000000 "; Dx=9.85; DextY=20.6; }
{ R=204.52; Glass="1.612720 "; Dx=5.9; DextY=23.2; }
{ R=-37.05; Glass="1.000000 "; Dx=77.4053; DextY=23.2; }
{ R=0; Glass="1.000000 "; DextY=40; }

[Remark]
