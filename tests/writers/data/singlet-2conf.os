[Common]
Name=Singlet in two configurations
MonochromeSystem=1
LambdaW=0.5875618
Lambda=0.5875618
Weight=1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=0
Difrac=1
Discrete=0
ShowRecommendation=1
Nd=64
Unit=0
AlfaM=0,5,10;
Nray=21; DrawAllRays=0
Nsurf=4
TurnSystem=0

ObjectFinite=0
ImageFinite=1

AutoSetPupilParameters=1
Naper=0; Dentr=0

[Surfaces]
{ R=0; Glass=""; Dx=20; DextY=60; }
{ R=100; Glass="1.5"; Dx=5; DextY=20; }
{ R=-100; Glass=""; Dx=99.1597; DextY=20; }
{ R=0; Glass=""; DextY=40; }

[Config_1]
Naper=0; Dzr=0
Unit=0
AlfaM=0,5,10;
dX(2)=10 ; dY(2)=0; dZ(2)=0;

[Remark]
The singlet of singlet.os; configuration 1 has the image plane 10 mm further
from the lens (109.1597 mm behind the last lens surface).
